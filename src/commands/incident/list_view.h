#pragma once
// The incident list page: as text and as the --json document.
#include <cstddef>

#include "backend/incident_records.h"
#include "cli/view.h"
#include "commands/layers.h"

namespace quillmar::commands {

cli::ViewPtr incidentListView(IncidentList list);

void renderIncidentList(Output& out, const IncidentList& list);
void renderIncidentListItem(Output& out, size_t position, const Incident& incident);
void writeIncidentListJson(JsonDocument& doc, const IncidentList& list);

}  // namespace quillmar::commands
