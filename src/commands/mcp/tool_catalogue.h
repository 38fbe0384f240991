#pragma once
// The tools the server offers: one per command that shows data (the commands
// with --json and --jq), named after the command path, their input schemas
// written from the commands' declared arguments and flags; and run_url.
#include <string>
#include <vector>

#include "cli/command.h"
#include "commands/mcp/json_rpc.h"

namespace quillmar::commands::mcp {

struct Tool {
    std::string name;               // "trace_show"
    std::vector<std::string> path;  // {"trace", "show"}; empty for jq
    bool profilesUrl = false;       // run_url, which runs `run [flags] [project] curl <url>`
    Json definition;                // what tools/list shows
};

inline constexpr const char* kRunUrlTool = "run_url";
// Runs another tool and filters its document with jq.
inline constexpr const char* kJqTool = "jq";

// The flags of run that run_url offers: those that make sense without a
// terminal and name no program.
const std::vector<std::string>& runUrlFlags();

std::vector<Tool> toolCatalogue(const cli::Command& root);

// The property of a named argument: "project" for the project argument,
// otherwise its name with "_" for "-".
std::string argumentProperty(const std::string& argument);

// The flags a tool offers as properties: not help, not the output switches
// the server sets itself, none that writes a file or sends data elsewhere,
// no repeatable flag.
bool offeredAsProperty(const cli::Flag& flag);

// The named arguments a tool offers: all but a variadic one, and none that a
// flag of the same name already offers.
std::vector<const cli::Argument*> offeredArguments(const cli::Command& command);

}  // namespace quillmar::commands::mcp
