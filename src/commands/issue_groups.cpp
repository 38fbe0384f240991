/*
 * A registration hook for issue group commands that adds nothing to the command it is given.
 */
#include "commands/registry.h"

namespace quillmar::commands {

void registerIssueGroupCommands(cli::Command&) {}

}  // namespace quillmar::commands
