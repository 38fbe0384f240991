#pragma once
// The incident list page and the incident detail view (stdout).
#include <cstddef>

#include "term/output.h"
#include "backend/incident_records.h"
#include "commands/layers.h"

namespace quillmar::commands {

void renderIncidentList(Output& out, const IncidentList& list);
void renderIncidentListItem(Output& out, size_t position, const Incident& incident);
void renderIncidentDetails(Output& out, const Incident& incident);
void renderIncidentAlerts(Output& out, const Incident& incident);

}  // namespace quillmar::commands
