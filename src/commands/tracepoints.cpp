/*
 * Registers nothing: the given command is left untouched.
 */
#include "commands/registry.h"

namespace quillmar::commands {

void registerTracepointCommands(cli::Command&) {}

}  // namespace quillmar::commands
