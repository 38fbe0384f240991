#pragma once
#include "cli/command.h"

namespace quillmar::commands {

// Adds `skill install` under the `skill` command.
void addSkillInstallCommand(cli::Command& skill);

}  // namespace quillmar::commands
