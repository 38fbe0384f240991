/*
 * Registers nothing; the given command is left unchanged.
 */
#include "commands/registry.h"

namespace quillmar::commands {

void registerEventCommands(cli::Command&) {}

}  // namespace quillmar::commands
