#pragma once
// The incident list page and the incident detail view (stdout).
#include <cstddef>

#include "backend/incident_records.h"

namespace quillmar::commands {

void renderIncidentList(const IncidentList& list);
void renderIncidentListItem(size_t position, const Incident& incident);
void renderIncidentDetails(const Incident& incident);
void renderIncidentAlerts(const Incident& incident);

}  // namespace quillmar::commands
