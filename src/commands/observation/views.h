#pragma once
// The observation list and the observation detail view (stdout).
#include <cstddef>
#include <vector>

#include "term/output.h"
#include "backend/observation_records.h"
#include "commands/layers.h"

namespace quillmar::commands {

void renderObservationList(Output& out, const ObservationList& list);
void renderObservation(Output& out, size_t position, const Observation& observation);
void renderObservationDetails(Output& out, const ObservationDetails& details);
// The table of the recent traces of a bottleneck.
void renderObservationTraces(Output& out, const std::vector<ObservationTrace>& traces);

}  // namespace quillmar::commands
