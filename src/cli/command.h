#pragma once
// The command tree: commands declare their use line, texts, flags and
// argument rule; the parser (parser.h) decides what runs.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/errors.h"
#include "cli/view.h"
#include "term/output.h"

namespace quillmar::cli {

struct Context;

// StringArray: repeatable; every occurrence adds one value.
enum class FlagType { String, Bool, Int, StringArray };

struct Flag {
    std::string name;
    char shorthand = 0;
    FlagType type = FlagType::String;
    std::string usage;
    bool hidden = false;

    std::string defaultString;
    bool defaultBool = false;
    int64_t defaultInt = 0;

    // Current value; starts as the default.
    std::string stringValue;
    bool boolValue = false;
    int64_t intValue = 0;
    std::vector<std::string> arrayValue;  // StringArray values in command-line order
    bool changed = false;


    // The values the command accepts, when it accepts only some: a list of
    // words or an integer range. The default is always accepted. Another
    // value is refused with `refusal` ("{}" stands for the value given).
    std::vector<std::string> allowed;
    std::optional<int64_t> minimum;
    std::optional<int64_t> maximum;
    std::string refusal;
    ExitStatus refusalStatus = ExitStatus::BadInput;
    bool refusalShowsUsage = false;
    bool valuesEnforced = true;  // false: the values are suggestions (completion, help)
    // Not offered to MCP tools: the flag writes a file or sends data elsewhere.
    bool commandLineOnly = false;
    // The values MCP tools may give, when fewer than `allowed`.
    std::vector<std::string> toolValues;
    // A string value that must parse (a date) to be accepted.
    std::function<bool(const std::string&)> parses;

    // Copies the flag's value into the command's options (set by Declare).
    std::function<void(void* options)> store;

    Flag& oneOf(std::vector<std::string> values, std::string refusedWith);
    Flag& between(std::optional<int64_t> least, std::optional<int64_t> most, std::string refusedWith);
    Flag& refusedWithUsage();
    Flag& accepts(std::function<bool(const std::string&)> test, std::string refusedWith);
    Flag& suggests(std::vector<std::string> values);
    Flag& onlyOnCommandLine();
    Flag& toolsAllow(std::vector<std::string> values);
    // Throws the declared refusal unless the current value is accepted.
    void checkValue() const;

    std::string typeName() const;          // "string", "int", "stringArray" or "" for booleans
    std::string defaultText() const;       // the default as help shows it
    bool defaultIsZero() const;
    std::string helpName() const;          // "-m, --minutes" or "--minutes"
};

// Positional-argument rules.
struct ArgsRule {
    enum Kind { None, Any, AtMost, Range, Exact } kind = None;
    int min = 0;
    int max = 0;

    static ArgsRule none() { return {None, 0, 0}; }
    static ArgsRule any() { return {Any, 0, 0}; }
    static ArgsRule atMost(int n) { return {AtMost, 0, n}; }
    static ArgsRule range(int lo, int hi) { return {Range, lo, hi}; }
    static ArgsRule exactly(int n) { return {Exact, n, n}; }
};

// A named positional argument, as help, completion and tool schemas show it.
enum class Presence { Required, Optional, Variadic };
struct Argument {
    std::string name;  // "project_name", "trace_id"
    Presence presence = Presence::Required;
    std::string description;
};

// A declared list of values as the words a flag allows.
template <class Values>
std::vector<std::string> words(const Values& values) {
    return std::vector<std::string>(values.begin(), values.end());
}

// Where a command stands in the root help.
enum class HelpGroup { GettingStarted, Core, Additional };

class Command;

// Runs a command: its options are read from its flags and `args`; returns
// the view to show, or nothing when the command has written all it shows
// (prompts, progress) to the context's output.
using RunFunction = std::function<ViewPtr(Command& command, const std::vector<std::string>& args, Context& context)>;

// Shell completion of positional arguments: candidates for the word being
// completed, a directive and active-help messages.
struct Completion {
    std::vector<std::string> candidates;
    unsigned directive = 0;
    std::vector<std::string> activeHelp;
};
using ArgsCompleter = std::function<Completion(const std::vector<std::string>& args, const std::string& toComplete)>;

class Command {
public:
    std::string use;
    std::vector<std::string> aliases;
    std::string shortText;
    std::string longText;
    std::string example;
    ArgsRule args = ArgsRule::none();
    RunFunction run;
    std::vector<Argument> arguments;
    HelpGroup helpGroup = HelpGroup::Additional;
    int helpOrder = 0;  // place among the root's commands; 0: after the numbered ones, by name
    bool hidden = false;
    bool changesData = false;  // creates or alters something on the backend
    bool stopAtFirstPositional = false;
    bool isHelpCommand = false;  // the parser's own `help` command
    bool disableFlagParsing = false;  // every word is a positional argument
    std::vector<std::vector<std::string>> exclusiveGroups;
    ArgsCompleter completeArgs;
    // The members of the command's JSON document and their schemas (set by
    // Declare::json when it names the view's writer).
    std::function<wire::Json()> documentMembers;

    Command() = default;
    Command(std::string use, std::string shortText) : use(std::move(use)), shortText(std::move(shortText)) {}
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    std::string name() const;
    std::string commandPath() const;
    std::string useLine() const;
    bool runnable() const { return static_cast<bool>(run); }
    bool hasAlias(const std::string& word) const;
    Command* parent() const { return parent_; }
    bool isRoot() const { return parent_ == nullptr; }

    // Commands added only when one of `words` (their names and aliases) is
    // looked up, or when every child is needed (help, completion, tools):
    // a command line pays for the commands it names.
    void addLazily(std::vector<std::string> words, void (*add)(Command& parent));

    Command& addCommand(std::unique_ptr<Command> child);
    Command& addCommand(std::string use, std::string shortText);
    const std::vector<std::unique_ptr<Command>>& children() const;
    Command* findChild(const std::string& word) const;  // by name or alias

    Flag& addStringFlag(std::string name, char shorthand, std::string defaultValue, std::string usage);
    Flag& addBoolFlag(std::string name, char shorthand, bool defaultValue, std::string usage);
    Flag& addIntFlag(std::string name, char shorthand, int64_t defaultValue, std::string usage);
    Flag& addStringArrayFlag(std::string name, char shorthand, std::string usage);
    void markMutuallyExclusive(std::vector<std::string> names);

    Flag* findFlag(const std::string& name) const;
    const std::vector<std::unique_ptr<Flag>>& flags() const { return flags_; }
    Flag* findShorthand(char c);
    // Flags sorted by name, the order in which help lists them.
    std::vector<const Flag*> sortedFlags() const;
    bool hasVisibleFlags() const;
    void resetFlags();
    void ensureHelpFlag();

    bool isAvailable() const;

private:
    struct LazyChildren {
        std::vector<std::string> words;
        void (*add)(Command& parent);
    };
    void addLazyChildren(size_t index) const;

    Command* parent_ = nullptr;
    mutable std::vector<std::unique_ptr<Command>> children_;
    mutable std::vector<LazyChildren> lazy_;
    std::vector<std::unique_ptr<Flag>> flags_;
};

}  // namespace quillmar::cli
