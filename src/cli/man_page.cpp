/*
 * Builds man(7) pages from the command tree and writes them to a directory. manPage puts one page
 * together by appending sections in a fixed order: NAME, SYNOPSIS and DESCRIPTION, then ALIASES,
 * COMMANDS, ARGUMENTS, OPTIONS, EXIT STATUS, ENVIRONMENT (root only), EXAMPLES and SEE ALSO. A
 * helper that has nothing to show returns an empty string, so its section is left out. Declared
 * text goes through roffText or roffParagraphs, which escape backslashes and hyphens, before it
 * reaches the page. manPageCommands walks the tree through listedCommands, the same list that SEE
 * ALSO uses, and writeManPages writes one atomic ".1" file for each command it finds.
 */
#include "cli/man_page.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "cli/exit_status.h"
#include "cli/help.h"
#include "cli/roff.h"
#include "term/quote.h"
#include "util/files.h"
#include "util/strings.h"
#include "util/time.h"

namespace quillmar::cli {

namespace {

// The help command is added to the root's list only, so the root's SEE ALSO names it and collect
// gives it a page of its own. Nested commands list just what visibleCommands returns, ordered by
// sortCommands.
std::vector<Command*> listedCommands(const Command& parent) {
    std::vector<Command*> listed = visibleCommands(parent);
    if (parent.isRoot())
        for (const auto& child : parent.children())
            if (child->isHelpCommand) listed.push_back(child.get());
    return sortCommands(listed);
}

// The lambda takes unsigned char so bytes of 0x80 and above reach toupper as valid non-negative
// values. The result is used only for the .TH title.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string section(std::string_view title) { return ".SH " + std::string(title) + "\n"; }

std::string taggedParagraph(const std::string& tag, std::string_view text) {
    return ".TP\n" + tag + "\n" + roffParagraphs(text);
}

std::string bold(std::string_view text) { return "\\fB" + roffText(text) + "\\fR"; }
std::string italic(std::string_view text) { return "\\fI" + roffText(text) + "\\fR"; }

// Assumes the usage line begins with the command path. For example, path "quillmar trace show" and
// usage "quillmar trace show [flags]" give the path in bold followed by " [flags]" in plain text.
std::string synopsis(const Command& command) {
    const std::string path = command.commandPath();
    const std::string usage = command.isRoot() ? kRootUsage : command.useLine();
    return bold(path) + roffText(usage.substr(path.size())) + "\n";
}

// The root always shows kProgramTitle. Other commands show their long text, or their short text
// when the long text is blank after trimming.
std::string description(const Command& command) {
    if (command.isRoot()) return roffParagraphs(kProgramTitle);
    std::string_view text = trimSpace(command.longText);
    return roffParagraphs(text.empty() ? trimSpace(command.shortText) : text);
}

std::string commandList(const std::vector<Command*>& commands) {
    std::string out;
    for (const Command* command : commands)
        out += taggedParagraph(bold(trimSpace(command->use)), command->shortText);
    return out;
}

// A non-root command gets COMMANDS only when listedCommands finds children. The root always gets
// the section, split into .SS subsections by group.
std::string commandsSection(const Command& command) {
    if (!command.isRoot()) {
        auto commands = listedCommands(command);
        return commands.empty() ? "" : section("COMMANDS") + commandList(commands);
    }
    std::string out = section("COMMANDS");
    // The order of a fresh installation, whatever the settings of the machine
    // the pages are written on.
    for (const auto& group : buildRootHelpSections(command, true))
        out += ".SS \"" + group.title + "\"\n" + commandList(group.commands);
    return out;
}

// Arguments without a description are skipped, and when none has one the whole ARGUMENTS section
// is left out.
std::string argumentsSection(const Command& command) {
    std::string out;
    for (const Argument& argument : command.arguments)
        if (!argument.description.empty()) out += taggedParagraph(italic(argument.name), argument.description);
    return out.empty() ? "" : section("ARGUMENTS") + out;
}

std::string joinedValues(const std::vector<std::string>& values) {
    std::vector<std::string> words;
    for (const auto& value : values) words.push_back(bold(value));
    // One value an input line: roff fills them into one paragraph, and no
    // source line grows past what the manual page linters accept.
    return join(words, ",\n");
}

// What the declaration adds to a flag's help text: its default, the values
// it takes, whether it repeats.
std::string flagFacts(const Flag& flag) {
    std::vector<std::string> facts;
    // String defaults are shown quoted with goQuote; every other type shows defaultText. Zero
    // defaults add no fact at all.
    if (!flag.defaultIsZero())
        facts.push_back("Default: " + (flag.type == FlagType::String ? roffText(term::goQuote(flag.defaultString))
                                                                     : roffText(flag.defaultText())) +
                        ".");
    // The wording says whether the listed values are enforced or only suggested.
    if (!flag.allowed.empty())
        facts.push_back((flag.valuesEnforced ? "One of: " : "Suggested: ") + joinedValues(flag.allowed) + ".");
    // Bounds are shown as one sentence: minimum 1 and maximum 10 give "From 1 to 10."; a minimum
    // of 1 alone gives "At least 1."
    if (flag.minimum && flag.maximum)
        facts.push_back("From " + roffText(std::to_string(*flag.minimum)) + " to " +
                        roffText(std::to_string(*flag.maximum)) + ".");
    else if (flag.minimum)
        facts.push_back("At least " + roffText(std::to_string(*flag.minimum)) + ".");
    else if (flag.maximum)
        facts.push_back("At most " + roffText(std::to_string(*flag.maximum)) + ".");
    if (flag.type == FlagType::StringArray) facts.push_back("May be given more than once.");
    // Empty when the flag has no facts, which optionsSection checks before adding a line break.
    return join(facts, "\n");
}

// For a shorthand 'o' and the name "output", this gives bold "-o, --output" followed by the type
// name in italics. Boolean flags take no value, so they show no type.
std::string flagTag(const Flag& flag) {
    std::string tag;
    if (flag.shorthand) tag = bold(std::string("-") + flag.shorthand) + ", ";
    tag += bold("--" + flag.name);
    if (flag.type != FlagType::Bool) tag += " " + italic(flag.typeName());
    return tag;
}

// Hidden flags are skipped. The facts follow a .br so they start on their own line inside the
// flag's tagged paragraph.
std::string optionsSection(const Command& command) {
    std::string out;
    for (const Flag* flag : command.sortedFlags()) {
        if (flag->hidden) continue;
        out += taggedParagraph(flagTag(*flag), flag->usage);
        std::string facts = flagFacts(*flag);
        if (!facts.empty()) out += ".br\n" + facts + "\n";
    }
    return out.empty() ? "" : section("OPTIONS") + out;
}

// Every page gets the same table, whichever command it documents.
std::string exitStatusSection() {
    std::string out = section("EXIT STATUS");
    for (const auto& entry : exitStatusTable()) out += taggedParagraph(bold(entry.statusText()), entry.meaning);
    return out;
}

std::string environmentSection() {
    std::string out = section("ENVIRONMENT");
    for (const auto& variable : environmentVariables()) out += taggedParagraph(bold(variable.name), variable.description);
    return out;
}

// The root's examples come from rootExamples joined by newlines. A blank example leaves the
// section out.
std::string examplesSection(const Command& command) {
    std::string example;
    if (command.isRoot()) example = join(rootExamples(), "\n");
    else example = command.example;
    if (trimSpace(example).empty()) return "";
    return section("EXAMPLES") + roffExample(example);
}

// The parent's page comes first, then each listed child's. Every .BR line but the last ends in a
// comma, e.g. "quillmar (1)," then "quillmar-trace-show (1)".
std::string seeAlsoSection(const Command& command) {
    std::vector<std::string> pages;
    if (command.parent()) pages.push_back(manPageName(*command.parent()));
    for (const Command* child : listedCommands(command)) pages.push_back(manPageName(*child));
    if (pages.empty()) return "";
    std::string out = section("SEE ALSO");
    for (size_t i = 0; i < pages.size(); ++i)
        out += ".BR " + roffText(pages[i]) + " (1)" + (i + 1 < pages.size() ? "," : "") + "\n";
    return out;
}

// Preorder: each command comes before its children, and siblings keep the sortCommands order.
void collect(const Command& command, std::vector<const Command*>& out) {
    out.push_back(&command);
    for (const Command* child : listedCommands(command)) collect(*child, out);
}

}  // namespace

// Spaces in the command path become hyphens, so "quillmar trace show" gives "quillmar-trace-show".
std::string manPageName(const Command& command) {
    std::string name = command.commandPath();
    std::replace(name.begin(), name.end(), ' ', '-');
    return name;
}

std::vector<const Command*> manPageCommands(const Command& top) {
    std::vector<const Command*> commands;
    collect(top, commands);
    return commands;
}

std::string manPage(const Command& command, const ManPageHeader& header) {
    const std::string name = manPageName(command);
    std::string page = ".\\\" Written by quillmar help --man from the declaration of the command.\n";
    page += ".TH \"" + roffText(upper(name)) + "\" \"1\" \"" + header.date + "\" \"" +
            roffText("quillmar " + header.version) + "\" \"Quillmar Manual\"\n";
    // Neither hyphenated nor justified: flags and paths stay whole, as typed.
    page += ".nh\n.ad l\n";
    page += section("NAME");
    // Wraps the NAME line at 79 columns so the source lines stay short.
    for (const auto& line : wrapText(roffText(name) + " \\- " + roffText(trimSpace(command.shortText)), 79))
        page += line + "\n";
    page += section("SYNOPSIS") + synopsis(command);
    page += section("DESCRIPTION") + description(command);
    // Aliases appear as a single comma-separated line.
    if (!command.aliases.empty()) page += section("ALIASES") + roffText(join(command.aliases, ", ")) + "\n";
    page += commandsSection(command);
    page += argumentsSection(command);
    page += optionsSection(command);
    page += exitStatusSection();
    if (command.isRoot()) page += environmentSection();
    page += examplesSection(command);
    page += seeAlsoSection(command);
    return page;
}

// SOURCE_DATE_EPOCH is used only when the whole value is decimal digits, does not overflow and is
// not negative. Any other value, such as "12x", falls back to the current UTC date. errno is
// cleared first because strtoll sets it only on failure.
std::string manPageDate() {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch != nullptr && *epoch != '\0') {
        char* end = nullptr;
        errno = 0;
        const long long seconds = std::strtoll(epoch, &end, 10);
        if (errno == 0 && *end == '\0' && seconds >= 0) return formatUtc(fromUnixSeconds(seconds), "%Y-%m-%d");
    }
    return formatUtc(nowUtc(), "%Y-%m-%d");
}

// The directory is created before any page is written. The first failing write returns its error
// at once, and the pages already written stay on disk. Each file gets mode 0644.
Result<std::vector<std::string>> writeManPages(const Command& top, const std::string& directory,
                                               const ManPageHeader& header) {
    if (auto made = makeDirectories(directory); !made) return made.error();
    std::vector<std::string> written;
    for (const Command* command : manPageCommands(top)) {
        std::string path = cleanPath(directory + "/" + manPageName(*command) + ".1");
        if (auto wrote = writeFileAtomic(path, manPage(*command, header), 0644); !wrote) return wrote.error();
        written.push_back(std::move(path));
    }
    return written;
}

}  // namespace quillmar::cli
