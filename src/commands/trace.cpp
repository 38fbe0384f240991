/*
 * Defines registerTraceCommands with an empty body, so calling it registers nothing.
 */
#include "commands/registry.h"

namespace quillmar::commands {

void registerTraceCommands(cli::Command&) {}

}  // namespace quillmar::commands
