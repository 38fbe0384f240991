/*
 * Defines a skill registration function that adds nothing to the root command.
 */
#include "commands/registry.h"

namespace quillmar::commands {

void registerSkillCommands(cli::Command&) {}

}  // namespace quillmar::commands
