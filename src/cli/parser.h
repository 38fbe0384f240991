#pragma once
// GNU-style command-line parsing over the command tree.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/errors.h"

namespace quillmar::cli {

// The flag whose value is the word after `word`: "--name" of a non-boolean
// flag, or "-abc" whose letters up to a final non-boolean shorthand are all
// boolean shorthands. nullptr when `word` carries its value itself, takes
// none, is no flag, or names a flag `command` does not have.
Flag* flagTakingNextWord(Command& command, const std::string& word);

// Walks the words down the tree (skipping flags and their values) to the
// command they name; `rest` receives the words left for that command.
Command& findCommand(Command& root, const std::vector<std::string>& words, std::vector<std::string>& rest);

// Parses the flags of `command` from `words`, leaving positional words in
// `positionals`. Throws ParseError.
void parseFlags(Command& command, const std::vector<std::string>& words, std::vector<std::string>& positionals);

// Checks the command's positional-argument rule. Throws ParseError.
void validateArgs(const Command& command, const std::vector<std::string>& args);

// Checks mutually exclusive flag groups. Throws ParseError.
void validateExclusiveFlags(Command& command);

// The exception being handled as the command error it reports (call inside
// a catch block): parser errors with usage, anything else with status 1.
CommandError currentFailure();

// Checks every flag's value against its declared values or range. Throws
// the flag's CommandError.
void checkFlagValues(const Command& command);

// Prints a view as text, or as the JSON document --json and --jq ask for,
// then raises the failure it carries.
void showView(const Command& command, const View& view, term::Output& out);

// Runs a command's run function with its parsed flags and `args` and shows
// the view it returns.
void runCommand(Command& command, const std::vector<std::string>& args, term::Output& out);

// Integer with base prefixes (0x, 0o or leading 0, 0b), underscores between
// digits when a prefix is given, into a 64-bit signed integer.
// On failure returns the reason, e.g. `strconv.ParseInt: parsing "x": invalid syntax`.
std::optional<int64_t> parseInteger(std::string_view text, std::string* reason);
std::optional<bool> parseBoolean(std::string_view text, std::string* reason);

// Shows a command's help; installed by the shell.
using HelpFunction = void (*)(Command&, term::Output&);

struct ExecuteResult {
    Command* selected = nullptr;
    std::optional<CommandError> error;
};

// Selects the command for `words` (the process arguments without the
// program name), parses its flags and arguments, runs its run function and
// shows the view it returns on `out`. `showHelp` is called for -h/--help and
// for commands without a run function.
ExecuteResult executeCommand(Command& root, const std::vector<std::string>& words, HelpFunction showHelp, term::Output& out);

}  // namespace quillmar::cli
