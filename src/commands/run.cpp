/*
 * Defines a registerRunCommand that leaves the given command unchanged.
 */
#include "commands/registry.h"

namespace quillmar::commands {

void registerRunCommand(cli::Command&) {}

}  // namespace quillmar::commands
