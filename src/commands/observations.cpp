/*
 * Supplies the observation family's registration step, which adds nothing to the root command it
 * is given.
 */
#include "commands/registry.h"

namespace quillmar::commands {

void registerObservationCommands(cli::Command&) {}

}  // namespace quillmar::commands
