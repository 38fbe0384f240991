/*
 * Parses command-line words in two passes. First findCommand walks down the tree to the subcommand
 * named by the non-flag words, removing each name it uses. Then executeCommand parses the words
 * that are left as that command's flags and positionals, validates them and runs the command. Flag
 * values are stored on the Flag objects themselves, with changed set, so the validation steps and
 * the run function read them from there. Every exception from flag parsing through running is
 * caught in executeCommand and turned into a CommandError by currentFailure.
 */
#include "cli/parser.h"

#include <algorithm>
#include <climits>
#include <new>
#include <fmt/format.h>

#include "cli/context.h"
#include "cli/json_output.h"
#include "term/quote.h"
#include "util/strings.h"

namespace quillmar::cli {

namespace {

// One shorthand at the front of the letters of a "-abc" word: its flag, and
// where its value comes from.
struct Shorthand {
    Flag* flag = nullptr;        // nullptr: no flag has this shorthand
    bool valueInNextWord = false;
    std::string value;           // when not in the next word
    std::string remaining;       // the shorthands after this one
};

// Needs a non-empty string. With the shorthands "vo", v being boolean, this returns true with "o"
// remaining. A lone non-boolean "o" waits for the next word, "ofile" takes "file", and "o=x" takes
// "x". In the last two cases the remaining letters are cleared.
Shorthand readShorthand(Command& command, const std::string& shorthands) {
    Shorthand read;
    read.flag = command.findShorthand(shorthands[0]);
    if (!read.flag) return read;
    read.remaining = shorthands.substr(1);
    if (shorthands.size() > 2 && shorthands[1] == '=') {
        read.value = shorthands.substr(2);
        read.remaining.clear();
    } else if (read.flag->type == FlagType::Bool) {
        read.value = "true";
    } else if (shorthands.size() > 1) {
        read.value = shorthands.substr(1);
        read.remaining.clear();
    } else {
        read.valueInNextWord = true;
    }
    return read;
}

// True when the word after `word` is skipped while looking for subcommands.
// A flag this command does not know may be one of the subcommand's, given
// before its name; "--name" and "-n" forms of such flags are taken to have a
// value in the next word.
bool skipsNextWord(Command& command, const std::string& word) {
    if (flagTakingNextWord(command, word)) return true;
    // A word with "=" carries its own value. Otherwise an unknown "--name" or a two-character "-n"
    // is assumed to be followed by a value, so for "--unknown x" the word x is never taken as a
    // subcommand name.
    if (contains(word, "=")) return false;
    if (startsWith(word, "--")) return word.size() > 2 && !command.findFlag(word.substr(2));
    return word.size() == 2 && word[0] == '-' && !command.findShorthand(word[1]);
}

// The words of `words` that may name subcommands: flags and their values removed.
std::vector<std::string> stripFlags(Command& command, const std::vector<std::string>& words) {
    std::vector<std::string> names;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--") break;
        if (skipsNextWord(command, word)) {
            // When the skipped value would be the last word, or there is none, the scan stops. For
            // ["--x", "show"] this means no names are found.
            if (words.size() - i <= 2) break;
            ++i;
            continue;
        }
        // Empty words and a lone "-" are never names.
        if (!word.empty() && word[0] != '-') names.push_back(word);
    }
    return names;
}

// Removes only the first occurrence of the name that lies outside flag values and before "--".
// When there is none, the words come back unchanged.
std::vector<std::string> withoutFirst(Command& command, const std::vector<std::string>& words, const std::string& name) {
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--") break;
        if (skipsNextWord(command, word)) {
            ++i;
            continue;
        }
        if (!startsWith(word, "-") && word == name) {
            std::vector<std::string> rest(words.begin(), words.begin() + static_cast<long>(i));
            rest.insert(rest.end(), words.begin() + static_cast<long>(i) + 1, words.end());
            return rest;
        }
    }
    return words;
}

// changed is set only after a successful conversion, because a failed conversion throws first.
// StringArray appends on every use instead of replacing.
void setFlag(Flag& flag, const std::string& value) {
    std::string reason;
    switch (flag.type) {
        case FlagType::String:
            flag.stringValue = value;
            break;
        case FlagType::Bool:
            if (auto parsed = parseBoolean(value, &reason)) {
                flag.boolValue = *parsed;
                break;
            }
            throw ParseError(fmt::format("invalid argument {} for {} flag: {}", term::goQuote(value),
                                         term::goQuote(flag.helpName()), reason));
        case FlagType::Int:
            if (auto parsed = parseInteger(value, &reason)) {
                flag.intValue = *parsed;
                break;
            }
            throw ParseError(fmt::format("invalid argument {} for {} flag: {}", term::goQuote(value),
                                         term::goQuote(flag.helpName()), reason));
        case FlagType::StringArray:
            flag.arrayValue.push_back(value);
            break;
    }
    flag.changed = true;
}

// "--name", "--name=value" or "--name value"; returns the index of the last word used.
size_t parseLongFlag(Command& command, const std::vector<std::string>& words, size_t i) {
    const std::string& word = words[i];
    std::string name = word.substr(2);
    // Rejects "---x", "--=x" and a bare "--" that reaches this point.
    if (name.empty() || name[0] == '-' || name[0] == '=') throw ParseError("bad flag syntax: " + word);
    std::optional<std::string> value;
    if (auto eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.resize(eq);
    }
    Flag* flag = command.findFlag(name);
    if (!flag) throw ParseError("unknown flag: --" + name);
    // Without an inline value, boolean flags become "true" and others consume the next word.
    // "--count 3" therefore returns the index of "3", and parseFlags resumes after it.
    if (!value) {
        if (!flagTakingNextWord(command, word)) {
            value = "true";
        } else if (i + 1 < words.size()) {
            value = words[++i];
        } else {
            throw ParseError("flag needs an argument: " + word);
        }
    }
    setFlag(*flag, *value);
    return i;
}

// "-abc", "-fvalue", "-f=value" or "-f value"; returns the index of the last word used.
size_t parseShortFlags(Command& command, const std::vector<std::string>& words, size_t i) {
    std::string shorthands = words[i].substr(1);
    while (!shorthands.empty()) {
        Shorthand read = readShorthand(command, shorthands);
        if (!read.flag)
            throw ParseError(fmt::format("unknown shorthand flag: {} in -{}", term::goQuote(shorthands.substr(0, 1)),
                                         shorthands));
        if (read.valueInNextWord) {
            if (i + 1 >= words.size())
                throw ParseError(fmt::format("flag needs an argument: {} in -{}", term::goQuote(shorthands.substr(0, 1)),
                                             shorthands));
            read.value = words[++i];
        }
        setFlag(*read.flag, read.value);
        shorthands = read.remaining;
    }
    return i;
}

std::string syntaxError(std::string_view function, std::string_view text, std::string_view what) {
    return fmt::format("strconv.{}: parsing {}: {}", function, term::goQuote(text), what);
}

}  // namespace

// Walks shorthand clusters with readShorthand, as parseShortFlags does, so command selection and
// flag parsing agree on which words are values.
Flag* flagTakingNextWord(Command& command, const std::string& word) {
    if (word.size() < 2 || word[0] != '-') return nullptr;
    if (word[1] == '-') {
        if (contains(word, "=")) return nullptr;
        Flag* flag = command.findFlag(word.substr(2));
        return flag && flag->type != FlagType::Bool ? flag : nullptr;
    }
    std::string shorthands = word.substr(1);
    while (!shorthands.empty()) {
        Shorthand read = readShorthand(command, shorthands);
        if (!read.flag) return nullptr;
        if (read.valueInNextWord) return read.flag;
        shorthands = read.remaining;
    }
    return nullptr;
}

// Each round strips flags using the current command's own flags, because which words count as
// values depends on the flags that command knows. The walk stops at the first candidate that is
// not a child, so extra names are left as positionals.
Command& findCommand(Command& root, const std::vector<std::string>& words, std::vector<std::string>& rest) {
    Command* command = &root;
    rest = words;
    while (true) {
        std::vector<std::string> names = stripFlags(*command, rest);
        if (names.empty()) return *command;
        Command* next = command->findChild(names.front());
        if (!next) return *command;
        rest = withoutFirst(*command, rest, names.front());
        command = next;
    }
}

// With disableFlagParsing, every word is a positional. A lone "-" or any word not starting with
// '-' is a positional, and with stopAtFirstPositional everything after it stays unparsed.
void parseFlags(Command& command, const std::vector<std::string>& words, std::vector<std::string>& positionals) {
    if (command.disableFlagParsing) {
        positionals.insert(positionals.end(), words.begin(), words.end());
        return;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.size() < 2 || word[0] != '-') {
            positionals.push_back(word);
            if (command.stopAtFirstPositional) {
                positionals.insert(positionals.end(), words.begin() + static_cast<long>(i) + 1, words.end());
                return;
            }
            continue;
        }
        // "--" ends flag parsing and is dropped itself.
        if (word == "--") {
            positionals.insert(positionals.end(), words.begin() + static_cast<long>(i) + 1, words.end());
            return;
        }
        // The parsers return the last index they used, so the loop's ++i moves past any value they
        // consumed.
        i = word[1] == '-' ? parseLongFlag(command, words, i) : parseShortFlags(command, words, i);
    }
}

// Exact compares against rule.min. None reports the first extra word as an unknown command.
void validateArgs(const Command& command, const std::vector<std::string>& args) {
    const int count = static_cast<int>(args.size());
    const ArgsRule& rule = command.args;
    switch (rule.kind) {
        case ArgsRule::Any: return;
        case ArgsRule::None:
            if (count > 0)
                throw ParseError(fmt::format("unknown command {} for {}", term::goQuote(args[0]),
                                             term::goQuote(command.commandPath())));
            return;
        case ArgsRule::AtMost:
            if (count > rule.max)
                throw ParseError(fmt::format("accepts at most {} arg(s), received {}", rule.max, count));
            return;
        case ArgsRule::Range:
            if (count < rule.min || count > rule.max)
                throw ParseError(
                    fmt::format("accepts between {} and {} arg(s), received {}", rule.min, rule.max, count));
            return;
        case ArgsRule::Exact:
            if (count != rule.min) throw ParseError(fmt::format("accepts {} arg(s), received {}", rule.min, count));
            return;
    }
}

// Groups are sorted by their joined names, so when several groups are broken the same one is
// reported whatever the declaration order. Only that first group is reported.
void validateExclusiveFlags(Command& command) {
    std::vector<std::vector<std::string>> groups = command.exclusiveGroups;
    std::sort(groups.begin(), groups.end(),
              [](const auto& a, const auto& b) { return join(a, " ") < join(b, " "); });
    for (const auto& group : groups) {
        std::vector<std::string> set;
        for (const auto& name : group) {
            Flag* flag = command.findFlag(name);
            if (flag && flag->changed) set.push_back(name);
        }
        if (set.size() < 2) continue;
        std::sort(set.begin(), set.end());
        throw ParseError(fmt::format("if any flags in the group [{}] are set none of the others can be; [{}] were all set",
                                     join(group, " "), join(set, " ")));
    }
}

// Takes an optional sign, then a prefix: "0x", "0o", "0b", or a bare leading 0 for octal. OR-ing
// 0x20 lowercases the prefix letter. So "0755" is 493, "0x1_000" is 4096, "08" fails because 8 is
// at least base 8, and "0" alone is base 10.
std::optional<int64_t> parseInteger(std::string_view text, std::string* reason) {
    auto fail = [&](std::string_view what) -> std::optional<int64_t> {
        if (reason) *reason = syntaxError("ParseInt", text, what);
        return std::nullopt;
    };
    std::string_view s = text;
    if (s.empty()) return fail("invalid syntax");
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    bool prefixed = false;
    if (s.size() >= 2 && s[0] == '0') {
        char p = static_cast<char>(s[1] | 0x20);
        if (p == 'x') base = 16, s.remove_prefix(2), prefixed = true;
        else if (p == 'o') base = 8, s.remove_prefix(2), prefixed = true;
        else if (p == 'b') base = 2, s.remove_prefix(2), prefixed = true;
        else base = 8, s.remove_prefix(1), prefixed = true;
    }
    if (s.empty()) return fail("invalid syntax");
    // Underscores may only separate digits, and only with a base prefix.
    char previous = '0';
    unsigned __int128 value = 0;
    bool overflow = false;
    bool sawDigit = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '_') {
            if (!prefixed || previous == '_') return fail("invalid syntax");
            previous = '_';
            continue;
        }
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'z') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'Z') digit = c - 'A' + 10;
        else return fail("invalid syntax");
        if (digit >= base) return fail("invalid syntax");
        previous = c;
        sawDigit = true;
        // Once the value passes UINT64_MAX it stops accumulating, but later digits are still
        // checked, so a syntax error is reported before a range error.
        if (!overflow) {
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
            if (value > static_cast<unsigned __int128>(UINT64_MAX)) overflow = true;
        }
    }
    if (!sawDigit || previous == '_') return fail("invalid syntax");
    // Negative numbers may reach 2^63: "-0x8000000000000000" yields INT64_MIN, and the negation
    // goes through __int128 to avoid signed overflow.
    const unsigned __int128 limit = negative ? static_cast<unsigned __int128>(INT64_MAX) + 1 : INT64_MAX;
    if (overflow || value > limit) return fail("value out of range");
    if (negative) return static_cast<int64_t>(-static_cast<__int128>(value));
    return static_cast<int64_t>(value);
}

// Only exact matches from the two lists are accepted, so "yes" or "true " fails.
std::optional<bool> parseBoolean(std::string_view text, std::string* reason) {
    static const char* const truthy[] = {"1", "t", "T", "TRUE", "true", "True"};
    static const char* const falsy[] = {"0", "f", "F", "FALSE", "false", "False"};
    for (const char* word : truthy)
        if (text == word) return true;
    for (const char* word : falsy)
        if (text == word) return false;
    if (reason) *reason = syntaxError("ParseBool", text, "invalid syntax");
    return std::nullopt;
}

// Rethrows the active exception to sort it, so it must be called inside a catch handler. The
// handlers are tried in order and the first match wins; anything not handled as a CommandError or
// ParseError gets BadInput.
CommandError currentFailure() {
    try {
        throw;
    } catch (const CommandError& error) {
        return error;
    } catch (const ParseError& error) {
        return toCommandError(error);
    } catch (const std::bad_alloc&) {
        return NewCommandError(ExitStatus::BadInput, "out of memory");
    } catch (const std::exception& error) {
        return NewCommandError(ExitStatus::BadInput, error.what());
    } catch (...) {
        return NewCommandError(ExitStatus::BadInput, "unexpected failure");
    }
}

void checkFlagValues(const Command& command) {
    for (const auto& flag : command.flags()) flag->checkValue();
}

// The view is printed before its failure is thrown, so partial results still reach the output.
void showView(const Command& command, const View& view, term::Output& out) {
    if (documentRequested(command)) {
        term::JsonDocument document = newJsonDocument(command, out);
        view.writeJson(document);
        printJson(command, out, document);
    } else {
        view.renderText(out);
    }
    if (view.failure) throw *view.failure;
}

void runCommand(Command& command, const std::vector<std::string>& args, term::Output& out) {
    // With --json, standard output carries the document alone.
    const bool document = documentRequested(command);
    term::Output unseen;
    Context context{document ? unseen : out, document ? 2 : 1};
    ViewPtr view = command.run(command, args, context);
    if (view) showView(command, *view, out);
}

// selected is set before parsing, so the caller knows which command failed. ensureHelpFlag runs
// before parseFlags, so "-h" and "--help" parse and the help lookup finds a flag. Help wins over
// argument validation, and after that the argument count, exclusive groups, jq expression and flag
// values are checked in that order before running.
ExecuteResult executeCommand(Command& root, const std::vector<std::string>& words, HelpFunction showHelp, term::Output& out) {
    ExecuteResult result;
    std::vector<std::string> rest;
    Command& command = findCommand(root, words, rest);
    result.selected = &command;
    try {
        command.ensureHelpFlag();
        std::vector<std::string> positionals;
        parseFlags(command, rest, positionals);
        if (command.findFlag("help")->boolValue || !command.runnable()) {
            showHelp(command, out);
            return result;
        }
        validateArgs(command, positionals);
        validateExclusiveFlags(command);
        checkJqExpression(command);
        checkFlagValues(command);
        runCommand(command, positionals, out);
    } catch (...) {
        result.error = currentFailure();
    }
    return result;
}

}  // namespace quillmar::cli
