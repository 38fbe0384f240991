#pragma once
// --json and --jq: the machine-readable form of a command's result, and of
// its failure on standard error.
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/errors.h"
#include "term/json_document.h"

namespace quillmar::cli {

// Declares --json and --jq on a command that shows data.
void addJsonFlags(Command& command);
// The command has a --json flag.
bool takesJson(const Command& command);

// --json or --jq was given.
bool documentRequested(const Command& command);

// Refuses a --jq expression that does not compile (status 1), before the
// command runs.
void checkJqExpression(const Command& command);

// An empty document, indented for a terminal and compact otherwise.
term::JsonDocument newJsonDocument(const Command& command, const term::Output& out);

// Prints the finished document, or with --jq each result of the filter on a
// line of its own (strings as their raw text). A filter that fails is a
// command error, status 1.
void printJson(const Command& command, term::Output& out, term::JsonDocument& document);

// Whether a failure of `selected`, run with `words`, is reported as JSON:
// the command takes --json and the words ask for it (read from the words too,
// for failures found before the flags were parsed).
bool jsonFailureRequested(Command* selected, const std::vector<std::string>& words);

// {"error":{"message":"...","exitStatus":N}} and a line feed on standard error.
void printJsonError(const CommandError& error);

}  // namespace quillmar::cli
