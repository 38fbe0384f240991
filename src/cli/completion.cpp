/*
 * Answers shell completion requests and registers the commands that serve them. completeWords
 * finds the command named by all words but the last, sorts that command's remaining words into
 * positionals, flags and flag values, and then picks what to offer for the last word: a flag's
 * values, flag names, subcommand names or the command's own argument completer. formatCompletion
 * turns the answer into the line protocol, and addCompletionCommand adds `completion` (one
 * subcommand per shell script) and the hidden `__complete` that the scripts call.
 */
#include "cli/completion.h"

#include <cstdio>
#include <fmt/format.h>

#include "cli/completion_scripts.h"
#include "cli/declare.h"
#include "cli/parser.h"
#include "util/strings.h"

namespace quillmar::cli {

namespace {

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

void addCandidate(Completion& out, const std::string& word, const std::string& description) {
    // Only the first line of a description is kept, because each candidate must fit on one output
    // line.
    out.candidates.push_back(description.empty() ? word : word + "\t" + firstLine(description));
}

Completion flagNames(Command& command, const std::string& toComplete) {
    Completion out;
    out.directive = kDirectiveNoFileComp;
    command.ensureHelpFlag();
    for (const Flag* flag : command.sortedFlags()) {
        if (flag->hidden) continue;
        std::string longForm = "--" + flag->name;
        if (startsWith(longForm, toComplete)) addCandidate(out, longForm, flag->usage);
        // The short form is offered only while the typed word is at most two characters long, as
        // in "", "-" or "-m".
        if (flag->shorthand && toComplete.size() <= 2) {
            std::string shortForm = std::string("-") + flag->shorthand;
            if (startsWith(shortForm, toComplete)) addCandidate(out, shortForm, flag->usage);
        }
    }
    return out;
}

Completion flagValues(const Flag& flag, const std::string& prefix, const std::string& toComplete) {
    Completion out;
    if (flag.allowed.empty()) {
        // Without a word list, a plain string flag lets the shell fall back to file names;
        // booleans, integers and repeatable flags get no file completion.
        out.directive = flag.type == FlagType::String ? kDirectiveDefault : kDirectiveNoFileComp;
        return out;
    }
    out.directive = kDirectiveNoFileComp;
    for (const auto& value : flag.allowed)
        if (startsWith(value, toComplete)) out.candidates.push_back(prefix + value);
    return out;
}

Completion subcommandNames(const Command& command, const std::string& toComplete) {
    Completion out;
    out.directive = kDirectiveNoFileComp;
    for (const auto& child : command.children()) {
        // Hidden children are never offered, and unavailable ones are skipped unless they are the
        // help command.
        if (child->hidden || (!child->isAvailable() && !child->isHelpCommand)) continue;
        if (startsWith(child->name(), toComplete)) {
            addCandidate(out, child->name(), child->shortText);
            continue;
        }
        // A child whose name matches is offered once by name; otherwise only its first matching
        // alias is offered.
        for (const auto& alias : child->aliases)
            if (startsWith(alias, toComplete)) {
                addCandidate(out, alias, child->shortText);
                break;
            }
    }
    return out;
}

}  // namespace

Completion completeWords(Command& root, const std::vector<std::string>& words) {
    std::string toComplete = words.empty() ? "" : words.back();
    // The last word is the one being completed and may be empty after a trailing space; the words
    // before it choose the command.
    std::vector<std::string> prior(words.begin(), words.empty() ? words.end() : words.end() - 1);

    std::vector<std::string> rest;
    Command& command = findCommand(root, prior, rest);
    command.resetFlags();
    // The words are read as the parser reads them, -h included.
    command.ensureHelpFlag();

    if (command.isHelpCommand) {
        Command* target = &root;
        // For `help`, the words are followed as a subcommand path from the root, stopping at the
        // first unknown word, and the deepest command found supplies the names.
        for (const auto& word : rest) {
            Command* next = target->findChild(word);
            if (!next) break;
            target = next;
        }
        return subcommandNames(*target, toComplete);
    }

    std::vector<std::string> positionals;
    bool afterDash = false;
    Flag* awaitingValue = nullptr;  // the flag whose value is the word being completed
    for (size_t i = 0; i < rest.size(); ++i) {
        // A lone "-" counts as positional, and so does every word after "--" or, for a command
        // that stops at its first positional, after that positional.
        if (afterDash || rest[i].size() < 2 || rest[i][0] != '-') {
            positionals.push_back(rest[i]);
            if (command.stopAtFirstPositional) afterDash = true;
            continue;
        }
        if (rest[i] == "--") {
            afterDash = true;
            continue;
        }
        // A flag that takes a value swallows the next word; when it is the last typed word, the
        // word being completed is its value. For example, "list --status" followed by "op"
        // completes values of --status.
        if (Flag* flag = flagTakingNextWord(command, rest[i])) {
            if (i + 1 < rest.size()) ++i;
            else awaitingValue = flag;
        }
    }
    // The profiled command line of `run` belongs to the shell's own completion.
    if (command.stopAtFirstPositional && !positionals.empty()) return Completion{{}, kDirectiveDefault, {}};

    if (awaitingValue) return flagValues(*awaitingValue, "", toComplete);
    if (!afterDash) {
        // For "--status=op", eq is 8, the flag name is "status", the prefix is "--status=" and the
        // typed value is "op"; an unknown name gets no candidates and no file names.
        if (startsWith(toComplete, "--") && contains(toComplete, "=")) {
            auto eq = toComplete.find('=');
            Flag* flag = command.findFlag(toComplete.substr(2, eq - 2));
            if (!flag) return Completion{{}, kDirectiveNoFileComp, {}};
            return flagValues(*flag, toComplete.substr(0, eq + 1), toComplete.substr(eq + 1));
        }
        if (startsWith(toComplete, "-")) return flagNames(command, toComplete);
    }

    // Subcommands are offered only before any positional has been typed.
    if (positionals.empty() && !command.children().empty()) return subcommandNames(command, toComplete);

    if (command.completeArgs) {
        // The completer may return every candidate: only those starting with the typed word are
        // kept, while its directive and active help pass through unchanged.
        Completion answer = command.completeArgs(positionals, toComplete);
        std::vector<std::string> matching;
        for (auto& candidate : answer.candidates)
            if (startsWith(candidate, toComplete)) matching.push_back(std::move(candidate));
        answer.candidates = std::move(matching);
        return answer;
    }
    // With no completer, only a command that stops at its first positional lets the shell offer
    // file names.
    return Completion{{}, command.stopAtFirstPositional ? kDirectiveDefault : kDirectiveNoFileComp, {}};
}

std::string formatCompletion(const Completion& completion) {
    std::string out;
    for (const auto& candidate : completion.candidates) out += candidate + "\n";
    for (const auto& message : completion.activeHelp) out += kActiveHelpMarker + message + "\n";
    // The directive always comes last, even when there are no candidates.
    out += ":" + std::to_string(completion.directive) + "\n";
    return out;
}

namespace {
struct NoOptions {};
struct CompletionRequest {
    std::vector<std::string> words;
};
}  // namespace

void addCompletionCommand(Command& root) {
    auto completion = std::make_unique<Command>("completion", "Generate the autocompletion script for the specified shell");
    completion->longText =
        "Generate the autocompletion script for quillmar for the specified shell.\n"
        "See each sub-command's help for details on how to use the generated script.";
    completion->args = ArgsRule::none();
    for (const auto& script : completionScripts()) {
        Command& sub = completion->addCommand(script.shell, "Generate the autocompletion script for " + script.shell);
        sub.longText = script.help;
        std::string text = script.text;
        // The script text is copied into the run function; the run writes it to the output and
        // returns no view.
        Declare<NoOptions>(sub).run([text](const NoOptions&, Context& context) -> ViewPtr {
            context.out.write(text);
            return nullptr;
        });
    }
    // Last of the additional commands.
    completion->helpGroup = HelpGroup::Additional;
    // 80 places it after the numbered additional commands that come before it in the root help.
    completion->helpOrder = 80;
    root.addCommand(std::move(completion));

    auto request = std::make_unique<Command>(fmt::format("{} [command-line]", kCompleteCommandName),
                                             "Request shell completion choices for the specified command-line");
    request->hidden = true;
    // Every word, flags included, is part of the command line being completed.
    request->disableFlagParsing = true;
    Declare<CompletionRequest> declare(*request);
    declare.words(&CompletionRequest::words);
    declare.describedArgument("command-line", Presence::Variadic);
    Command* rootPointer = &root;
    // The root owns this command, so the captured root pointer lives at least as long as the run
    // function.
    declare.run([rootPointer](const CompletionRequest& options, Context& context) -> ViewPtr {
        context.out.write(formatCompletion(completeWords(*rootPointer, options.words)));
        return nullptr;
    });
    root.addCommand(std::move(request));
}

}  // namespace quillmar::cli
