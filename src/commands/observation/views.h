#pragma once
// The observation list and the observation detail view (stdout).
#include <cstddef>
#include <vector>

#include "backend/observation_records.h"

namespace quillmar::commands {

void renderObservationList(const ObservationList& list);
void renderObservation(size_t position, const Observation& observation);
void renderObservationDetails(const ObservationDetails& details);
// The recent traces of a bottleneck and the command to inspect the first one.
void renderObservationTraces(const std::vector<ObservationTrace>& traces);

}  // namespace quillmar::commands
