/*
 * Renders the plain-text help of the command tree. The root help lists grouped commands,
 * environment variables and examples; each other command's help shows its description, aliases,
 * subcommands, flags and examples. HelpWriter collects whole lines into one string, adding bold
 * headings and dimmed text only when colors are on, and the format functions drive it section by
 * section. Commands are filtered by isAvailable and ordered by helpOrder, then name. Flag lines
 * are aligned into one column and wrapped to 80 columns by wrapFlagText and wrapN. The render
 * functions climb to the root and write either the root help or the command's own help.
 */
#include "cli/help.h"

#include <algorithm>
#include <charconv>

#include "backend/settings.h"
#include "term/quote.h"
#include "term/style.h"
#include "util/strings.h"

namespace quillmar::cli {

namespace {


// Accumulates the help in the public `text` string; every call appends whole lines ending in a
// newline, and callers take `text` when done.
class HelpWriter {
public:
    explicit HelpWriter(bool colors) : colors_(colors) {}

    std::string text;

    void line(std::string_view s = {}) {
        text += s;
        text += '\n';
    }
    void heading(std::string_view title) { line(colors_ ? std::string(term::kBold) + std::string(title) + std::string(term::kReset) : std::string(title)); }
    std::string dim(std::string_view s) const { return colors_ ? std::string(term::kDim) + std::string(s) + std::string(term::kReset) : std::string(s); }

    // Trailing newlines are dropped first, so the block ends without blank lines. Every other line
    // is indented two blanks and dimmed, while blank or whitespace-only lines become empty lines
    // with no indent or color codes.
    void styledBlock(std::string_view block) {
        block = trimRight(block, "\n");
        for (const auto& l : splitLines(block)) {
            if (trimSpace(l).empty()) line();
            else line("  " + dim(l));
        }
    }

    // Lays out one command as a label column followed by a wrapped description. At depth 0 the
    // prefix is 2 blanks and the column 18 wide, so the description wraps at 74 - 2 - 18 = 54
    // bytes and continuation lines are indented 20 blanks. A label of 18 or more bytes takes a
    // line of its own, with the description below it indented two more blanks and wrapped at 72 -
    // 2 = 70.
    void commandRow(int depth, const std::string& label, std::string_view description) {
        std::string prefix(2 + 2 * static_cast<size_t>(depth), ' ');
        // Deeper rows shrink the label column, but never below 8.
        size_t column = std::max<long>(8, 20 - static_cast<long>(prefix.size()));
        std::string desc(trimSpace(description));
        if (label.size() < column) {
            auto lines = wrapText(desc, 74 - prefix.size() - column);
            std::string padded = label + std::string(column - label.size(), ' ');
            // An empty description leaves just the padded label on the line.
            if (lines.empty()) {
                line(prefix + padded);
                return;
            }
            line(prefix + padded + dim(lines[0]));
            for (size_t i = 1; i < lines.size(); ++i) line(prefix + std::string(column, ' ') + dim(lines[i]));
            return;
        }
        line(prefix + label);
        for (const auto& l : wrapText(desc, 72 - prefix.size())) line(prefix + "  " + dim(l));
    }

    void commandSection(std::string_view title, const std::vector<Command*>& commands) {
        // An empty list prints nothing, not even its heading.
        if (commands.empty()) return;
        heading(title);
        for (Command* command : commands) commandRow(0, command->name(), command->shortText);
        line();
    }

    void flagSection(std::string_view title, const Command& command) {
        if (!command.hasVisibleFlags()) return;
        heading(title);
        styledBlock(flagUsages(command));
        line();
    }

    void footer() { line(dim("Use \"quillmar help <command>\" for more information about a command.")); }

private:
    bool colors_;
};

// Breaks `s` at the last blank within the first `width` bytes (or an earlier newline).
std::pair<std::string, std::string> wrapN(size_t width, size_t slop, const std::string& s) {
    // Text that fits within width plus slop is not broken, so a line may run up to slop bytes past
    // width instead of leaving a short tail. For example, width 10, slop 5 and "alpha beta gamma
    // delta" (22 bytes) give a head of "alpha beta", whose last blank is at 5. That yields "alpha"
    // and "beta gamma delta", and the blank itself is dropped.
    if (width + slop > s.size()) return {s, ""};
    std::string head = s.substr(0, width);
    size_t w = head.find_last_of(" \t\n");
    // With no blank to break at, or only one at the very start, the whole rest stays on one line
    // however long it is.
    if (w == std::string::npos || w == 0) return {s, ""};
    size_t nl = head.rfind('\n');
    // When the newline comes before the last blank, the piece ends at the newline, which is
    // dropped like a blank would be.
    if (nl != std::string::npos && nl > 0 && nl < w) return {s.substr(0, nl), s.substr(nl + 1)};
    return {s.substr(0, w), s.substr(w + 1)};
}

std::string replaceNewlines(const std::string& s, const std::string& with) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += with;
        else out += c;
    }
    return out;
}

// Wraps a flag's help text that starts at column `indent` to `columns`.
std::string wrapFlagText(size_t indent, int columns, const std::string& s) {
    // Help that would start too far right, with under 24 columns left, moves to a new line
    // indented 16 blanks instead.
    long available = columns - static_cast<long>(indent);
    std::string result;
    if (available < 24) {
        indent = 16;
        available = columns - 16;
        result += "\n" + std::string(indent, ' ');
    }
    std::string newline = "\n" + std::string(indent, ' ');
    // Under 40 columns there is still no room, so nothing is wrapped; only the embedded newlines
    // are indented.
    if (available < 24) return result + replaceNewlines(s, newline);
    const size_t slop = 5;
    // For example, columns 80 and indent 25 give available 55 and width 50. Each piece then breaks
    // within its first 50 bytes unless the remainder is at most 54 bytes long.
    size_t width = static_cast<size_t>(available) - slop;
    auto [first, rest] = wrapN(width, slop, s);
    result += replaceNewlines(first, newline);
    while (!rest.empty()) {
        auto [piece, remaining] = wrapN(width, slop, rest);
        result += newline + replaceNewlines(piece, newline);
        rest = remaining;
    }
    return result;
}

}  // namespace

const std::vector<EnvironmentVariable>& environmentVariables() {
    static const std::vector<EnvironmentVariable> variables = {
        {"QUILLMAR_SETTINGS_DIR", "override the directory used for imported cli settings"},
        {"QUILLMAR_INIT_API_TOKEN", "cli token used by \"quillmar init\" instead of prompting"},
        {"QUILLMAR_INIT_PROJECT", "project name used by \"quillmar init\" instead of prompting"},
        {"QUILLMAR_APIKEY", "project api key used when validating php cli profiling setup"},
    };
    return variables;
}

const std::vector<std::string>& rootExamples() {
    static const std::vector<std::string> examples = {
        "quillmar init",
        "quillmar import <token>",
        "quillmar project acme/myproject42",
        "quillmar service acme/myproject42 web",
        "quillmar observation list acme/myproject42 --service=web --environment=production",
        "quillmar observation show acme/myproject42 OBSERVATION_ID --service=web --environment=production",
        "quillmar incident list acme/myproject42 --service=web --environment=production",
        "quillmar incident show acme/myproject42 INCIDENT_ID",
        "quillmar transaction acme/myproject42 123",
        "quillmar error list acme/myproject42",
        "quillmar error show acme/myproject42 ERROR_ID",
        "quillmar non-fatal list acme/myproject42",
        "quillmar non-fatal show acme/myproject42 NON_FATAL_ID",
        "quillmar slow-sql list acme/myproject42",
        "quillmar slow-sql show acme/myproject42 SLOW_SQL_ID",
        "quillmar run acme/myproject42 php my-script.php",
        "quillmar run acme/myproject42 curl https://example.com/api/v1/users",
        "quillmar trace show TRACE_ID",
        "quillmar trace span TRACE_ID SPAN_ID",
        "quillmar trace call TRACE_ID curl_multi_select",
        "quillmar tracepoint list acme/myproject42 --service=web --environment=production",
        "quillmar tracepoint show acme/myproject42 TRACEPOINT_ID",
        "quillmar tracepoint create acme/myproject42 \"search\" --http-code=404",
        "quillmar event list acme/myproject42 --service=web --minutes=60",
        "quillmar event show acme/myproject42 EVENT_ID",
        "quillmar event create acme/myproject42 release \"Deployed v1.7.5\"",
    };
    return examples;
}

// A helpOrder of 0 counts as unset, so such commands follow every explicitly ordered one.
int commandOrder(const Command& command) { return command.helpOrder != 0 ? command.helpOrder : 1000000; }

std::vector<Command*> sortCommands(std::vector<Command*> commands) {
    // The stable sort keeps input order for commands that tie on both order and name.
    std::stable_sort(commands.begin(), commands.end(), [](const Command* a, const Command* b) {
        int oa = commandOrder(*a), ob = commandOrder(*b);
        if (oa != ob) return oa < ob;
        return a->name() < b->name();
    });
    return commands;
}

std::vector<Command*> visibleCommands(const Command& parent) {
    std::vector<Command*> visible;
    for (const auto& child : parent.children())
        if (child->isAvailable()) visible.push_back(child.get());
    return sortCommands(visible);
}

std::vector<HelpSection> buildRootHelpSections(Command& root) {
    return buildRootHelpSections(root, !backend::HasGlobalSettings());
}

std::vector<HelpSection> buildRootHelpSections(const Command& root, bool gettingStartedFirst) {
    std::vector<Command*> commands = visibleCommands(root);
    // Help-command children are added on top of the available ones, and the combined list is
    // sorted again.
    for (const auto& child : root.children())
        if (child->isHelpCommand) commands.push_back(child.get());
    commands = sortCommands(commands);

    std::map<HelpGroup, std::vector<Command*>> groups;
    // Each command joins the list of its helpGroup; a command whose group is none of the three
    // added below appears in no section.
    for (Command* command : commands) groups[command->helpGroup].push_back(command);

    std::vector<HelpSection> sections;
    auto add = [&](const char* title, HelpGroup group) {
        // groups[group] creates an empty list for a group never seen; add then skips it, so no
        // section is empty.
        if (!groups[group].empty()) sections.push_back({title, groups[group]});
    };
    // The two gettingStartedFirst checks put GETTING STARTED either before or after CORE COMMANDS;
    // ADDITIONAL COMMANDS always comes last.
    if (gettingStartedFirst) add("GETTING STARTED", HelpGroup::GettingStarted);
    add("CORE COMMANDS", HelpGroup::Core);
    if (!gettingStartedFirst) add("GETTING STARTED", HelpGroup::GettingStarted);
    add("ADDITIONAL COMMANDS", HelpGroup::Additional);
    return sections;
}

// Greedy word fill: fields from splitFields are joined by single blanks until the next one would
// push the line past width. For example, "one two three" at width 7 gives "one two" (3 + 1 + 3 = 7
// fits) and "three". A word longer than width stands alone on an over-long line, and width 0
// disables wrapping.
std::vector<std::string> wrapText(const std::string& text, size_t width) {
    std::string trimmed(trimSpace(text));
    if (trimmed.empty()) return {};
    if (width == 0 || trimmed.size() <= width) return {trimmed};
    std::vector<std::string> lines;
    std::string current;
    for (const auto& word : splitFields(trimmed)) {
        if (current.empty()) current = word;
        else if (current.size() + 1 + word.size() > width) {
            lines.push_back(current);
            current = word;
        } else {
            current += " " + word;
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// First measures every visible flag's left part, then pads each part to the longest plus 3, so all
// help texts start in one column.
std::string flagUsages(const Command& command, int columns) {
    struct Entry {
        std::string part;
        std::string help;
    };
    std::vector<Entry> entries;
    size_t longest = 0;
    for (const Flag* flag : command.sortedFlags()) {
        if (flag->hidden) continue;
        // Flags without a shorthand get six blanks, the width of "  -x, ", so their names line up
        // with those that have one.
        std::string part = flag->shorthand ? std::string("  -") + flag->shorthand + ", --" + flag->name
                                           : "      --" + flag->name;
        // Bool flags take no value, so only other types show a type name.
        if (flag->type != FlagType::Bool) part += " " + flag->typeName();
        std::string help = flag->usage;
        if (!flag->defaultIsZero()) {
            // A default that is not the zero value is appended to the help; string defaults are
            // quoted with goQuote, others printed by defaultText.
            if (flag->type == FlagType::String) help += " (default " + term::goQuote(flag->defaultString) + ")";
            else help += " (default " + flag->defaultText() + ")";
        }
        longest = std::max(longest, part.size());
        entries.push_back({part, help});
    }
    std::string out;
    // For example, a longest part of 22 bytes puts every help text at column 25, leaving 55 of the
    // default 80 columns.
    const size_t column = longest + 3;
    for (const auto& entry : entries) {
        out += entry.part + std::string(column - entry.part.size(), ' ');
        out += wrapFlagText(column, columns, entry.help) + "\n";
    }
    return out;
}

std::string formatRootHelp(Command& root, bool colors) {
    HelpWriter w(colors);
    w.line(kProgramTitle);
    w.line();
    w.heading("USAGE");
    w.line(std::string("  ") + kRootUsage);
    w.line();
    for (const auto& section : buildRootHelpSections(root)) w.commandSection(section.title, section.commands);

    w.heading("ENVIRONMENT VARIABLES");
    std::string variables = "These variables can be used in a non-interactive setup:\n\n";
    for (const auto& variable : environmentVariables()) {
        std::string name = variable.name;
        // Names are padded to at least 25 bytes so descriptions line up; a longer name is kept
        // whole, not cut.
        name.resize(std::max<size_t>(name.size(), 25), ' ');
        variables += name + variable.description + "\n";
    }
    w.styledBlock(variables);
    w.line();

    w.heading("EXAMPLES");
    std::string block;
    for (const auto& example : rootExamples()) block += "$ " + example + "\n";
    w.styledBlock(block);
    w.line();
    w.footer();
    return w.text;
}

std::string formatSubcommandHelp(Command& command, bool colors) {
    HelpWriter w(colors);
    std::string title(trimSpace(command.shortText));
    w.line(title.empty() ? command.commandPath() : title);
    w.line();
    w.heading("USAGE");
    w.line("  " + command.useLine());
    w.line();

    std::string description(trimSpace(command.longText));
    // longText wins when present; otherwise shortText is used, and with neither there is no
    // DESCRIPTION section.
    if (description.empty()) description = std::string(trimSpace(command.shortText));
    if (!description.empty()) {
        w.heading("DESCRIPTION");
        w.styledBlock(description);
        w.line();
    }
    if (!command.aliases.empty()) {
        w.heading("ALIASES");
        w.line("  " + join(command.aliases, ", "));
        w.line();
    }
    auto subcommands = visibleCommands(command);
    if (!subcommands.empty()) {
        w.heading("SUBCOMMANDS");
        // Subcommand rows show the trimmed use string rather than only the name.
        for (Command* sub : subcommands) w.commandRow(0, std::string(trimSpace(sub->use)), sub->shortText);
        w.line();
    }
    w.flagSection("FLAGS", command);
    std::string example(trimSpace(command.example));
    if (!example.empty()) {
        w.heading("EXAMPLES");
        w.styledBlock(example);
        w.line();
    }
    w.footer();
    return w.text;
}

void renderCommandHelp(Command& command, term::Output& out) {
    // Climbs parent links to the root, which formatRootHelp needs in order to list every command.
    Command* root = &command;
    while (root->parent()) root = root->parent();
    const bool colors = term::helpColorsEnabled();
    // The root itself and the help command both get the root help; any other command gets its own
    // help.
    out.write(command.isRoot() || command.isHelpCommand ? formatRootHelp(*root, colors)
                                                         : formatSubcommandHelp(command, colors));
}

void renderCommandUsage(Command& command, term::Output& err) {
    Command* root = &command;
    while (root->parent()) root = root->parent();
    const bool colors = term::helpColorsEnabled();
    // Unlike renderCommandHelp, only the root gets the root help here; a usage error in the help
    // command shows that command's own help.
    err.write(command.isRoot() ? formatRootHelp(*root, colors) : formatSubcommandHelp(command, colors));
}

}  // namespace quillmar::cli
