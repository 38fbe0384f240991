#pragma once
#include "cli/command.h"
#include "commands/layers.h"

namespace quillmar::commands {

// Adds `skill install` under the `skill` command.
void addSkillInstallCommand(cli::Command& skill);

}  // namespace quillmar::commands
