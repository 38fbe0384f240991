/*
 * Registers nothing; the given command is left unchanged.
 */
#include "commands/registry.h"

namespace quillmar::commands {

void registerImportCommand(cli::Command&) {}

}  // namespace quillmar::commands
