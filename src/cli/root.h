#pragma once
// The root command, start-up registration and the process exit status.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"

namespace quillmar::cli {

const std::string& version();

// Builds the whole command tree.
std::unique_ptr<Command> buildRootCommand();

// Adds a top-level command in its group of the root help, at `order`.
Command& addRootCommand(Command& root, HelpGroup group, int order, std::unique_ptr<Command> command);

int executeRootCommand(Command& root, const std::vector<std::string>& words);

// Entry: stores the version, runs the command line, returns the exit status.
int Execute(const std::string& versionString, int argc, char** argv);

}  // namespace quillmar::cli
