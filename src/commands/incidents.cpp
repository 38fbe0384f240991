/*
 * Supplies registerIncidentCommands, whose empty body adds nothing to the root command.
 */
#include "commands/registry.h"

namespace quillmar::commands {

void registerIncidentCommands(cli::Command&) {}

}  // namespace quillmar::commands
