#pragma once
// The observation detail view: as text and as the --json document.
#include <vector>

#include "backend/observation_records.h"
#include "cli/view.h"
#include "commands/layers.h"
#include "term/json_document.h"
#include "term/output.h"

namespace quillmar::commands {

cli::ViewPtr observationDetailsView(ObservationDetails details);

void renderObservationDetails(Output& out, const ObservationDetails& details);
// The table of the recent traces of a bottleneck.
void renderObservationTraces(Output& out, const std::vector<ObservationTrace>& traces);
void writeObservationDetailsJson(JsonDocument& doc, const ObservationDetails& details);

}  // namespace quillmar::commands
