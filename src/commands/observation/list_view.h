#pragma once
// The observation list: as text and as the --json document.
#include <cstddef>

#include "backend/observation_records.h"
#include "cli/view.h"
#include "commands/layers.h"
#include "term/json_document.h"
#include "term/output.h"

namespace quillmar::commands {

cli::ViewPtr observationListView(ObservationList list);

void renderObservationList(Output& out, const ObservationList& list);
void renderObservation(Output& out, size_t position, const Observation& observation);
void writeObservationListJson(JsonDocument& doc, const ObservationList& list);

}  // namespace quillmar::commands
