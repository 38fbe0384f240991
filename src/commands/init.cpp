/*
 * Supplies registerInitCommand, whose empty body leaves the given root command unchanged.
 */
#include "commands/registry.h"

namespace quillmar::commands {

void registerInitCommand(cli::Command&) {}

}  // namespace quillmar::commands
