#pragma once
// The `project` view: the services of a project and the next command to run,
// as text and as the --json document.
#include "backend/performance_records.h"
#include "cli/view.h"
#include "commands/layers.h"

namespace quillmar::commands {

cli::ViewPtr projectSummaryView(ProjectSummary summary);

void renderProjectSummary(Output& out, const ProjectSummary& summary);
// The record under its wire keys, services and environments in the order of
// the text view, and the follow-up commands.
void writeProjectSummaryJson(JsonDocument& doc, const ProjectSummary& summary);

}  // namespace quillmar::commands
