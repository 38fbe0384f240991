#pragma once
#include "cli/command.h"
#include "commands/layers.h"

namespace quillmar::commands {

// `observation list [project_name]`: flags environment, service, status.
void listObservations(cli::Invocation& invocation);
// `observation show [project_name] <observation_id>`: flags environment, service.
void showObservation(cli::Invocation& invocation);

}  // namespace quillmar::commands
