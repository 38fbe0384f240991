#pragma once
// The --json documents of the observation list and the observation detail view.
#include "backend/observation_records.h"
#include "commands/layers.h"
#include "term/json_document.h"

namespace quillmar::commands {

void writeObservationListJson(JsonDocument& doc, const ObservationList& list);
void writeObservationDetailsJson(JsonDocument& doc, const ObservationDetails& details);

}  // namespace quillmar::commands
