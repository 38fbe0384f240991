#pragma once
// The --json documents of the incident list page and the incident detail view.
#include "backend/incident_records.h"
#include "commands/layers.h"
#include "term/json_document.h"

namespace quillmar::commands {

void writeIncidentListJson(JsonDocument& doc, const IncidentList& list);
void writeIncidentDetailsJson(JsonDocument& doc, const Incident& incident);

}  // namespace quillmar::commands
