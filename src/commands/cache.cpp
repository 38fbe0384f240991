/*
 * Defines a cache registration function that adds nothing to the root.
 */
#include "commands/registry.h"

namespace quillmar::commands {

void registerCacheCommands(cli::Command&) {}

}  // namespace quillmar::commands
