#pragma once
#include "cli/command.h"

namespace quillmar::cli {

// The `completion` command with one subcommand per shell.
void addCompletionCommand(Command& root);

}  // namespace quillmar::cli
