#pragma once
// The display order of observation lists.
#include <vector>

#include "backend/observation_records.h"

namespace quillmar::backend {

// Errors first, then warnings, then any other severity (grouped by its text);
// within a severity by label, then by type, in ascending byte order. Entries
// equal in all of these keep their received order.
//
// The backend's own rule only says that errors precede everything else and
// treats any two different non-error severities as equal. Taken literally
// that is not a strict weak ordering once a third severity (an empty one,
// say) shows up next to warnings, so it cannot drive a sort; this total
// order agrees with it wherever it does decide.
void sortObservationsForDisplay(std::vector<Observation>& observations);

}  // namespace quillmar::backend
