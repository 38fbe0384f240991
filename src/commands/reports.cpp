/*
 * Defines registerReportCommands, which leaves the given command unchanged.
 */
#include "commands/registry.h"

namespace quillmar::commands {

void registerReportCommands(cli::Command&) {}

}  // namespace quillmar::commands
