#pragma once
// The root command, start-up registration and the process exit status.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"

namespace quillmar::cli {

// Top-level command name to its place in the root help.
const std::map<std::string, int>& rootHelpOrderByName();

const std::string& version();

// Builds the whole command tree.
std::unique_ptr<Command> buildRootCommand();

void annotateRootCommand(const std::string& group, Command& command);
Command& addRootCommand(Command& root, const std::string& group, std::unique_ptr<Command> command);

int executeRootCommand(Command& root, const std::vector<std::string>& words);

// Entry: stores the version, runs the command line, returns the exit status.
int Execute(const std::string& versionString, int argc, char** argv);

}  // namespace quillmar::cli
