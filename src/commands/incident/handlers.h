#pragma once
#include "cli/command.h"
#include "commands/layers.h"

namespace quillmar::commands {

// `incident list [project_name]`: flags environment, service, status, page.
void listIncidents(cli::Invocation& invocation);
// `incident show [project_name] <incident_id>`.
void showIncident(cli::Invocation& invocation);

}  // namespace quillmar::commands
