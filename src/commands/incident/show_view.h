#pragma once
// The incident detail view: as text and as the --json document.
#include "backend/incident_records.h"
#include "cli/view.h"
#include "commands/layers.h"

namespace quillmar::commands {

cli::ViewPtr incidentDetailsView(Incident incident);

void renderIncidentDetails(Output& out, const Incident& incident);
void renderIncidentAlerts(Output& out, const Incident& incident);
void writeIncidentDetailsJson(JsonDocument& doc, const Incident& incident);

}  // namespace quillmar::commands
