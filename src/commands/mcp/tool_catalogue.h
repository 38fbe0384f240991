#pragma once
// The tools the server offers: one per command that shows data (the commands
// with --json and --jq), named after the command path, their input schemas
// written from the commands' own argument and flag records; and run_url.
#include <string>
#include <vector>

#include "cli/command.h"
#include "commands/mcp/json_rpc.h"

namespace quillmar::commands::mcp {

// A positional argument of the command, as a property of the tool.
struct PositionalProperty {
    std::string property;
    bool required = false;
};

struct Tool {
    std::string name;                        // "trace_show"
    std::vector<std::string> commandWords;   // {"trace", "show"}
    std::vector<PositionalProperty> positionals;  // in the order of the use line
    std::vector<std::string> flagProperties;      // flags offered, by name
    bool profilesUrl = false;                 // run_url, which runs `run ... curl <url>`
    Json definition;                          // what tools/list shows
};

inline constexpr const char* kRunUrlTool = "run_url";

std::vector<Tool> toolCatalogue(const cli::Command& root);

// The property name of a positional argument of a use line: "project" for
// the project argument, otherwise its name with "_" for "-".
std::string positionalPropertyName(const std::string& argument);

}  // namespace quillmar::commands::mcp
