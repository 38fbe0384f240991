#pragma once
// Text forms of observation values shared by the list and detail views.
#include <cstdint>
#include <string>

#include "backend/observation_records.h"
#include "commands/layers.h"

namespace quillmar::commands {

// "2 errors · 1 warning".
std::string formatObservationCounts(const ObservationCounts& counts);
// Plain decimal count and the noun, plural unless the count is exactly 1.
std::string formatObservationCount(int64_t count, const std::string& noun);

// A last-seen text followed by " UTC", or "n/a" when empty.
std::string formatObservationTime(const std::string& lastSeen);

// The label the detail view shows: the "ok" title once the state is "ok".
std::string observationDisplayedLabel(const ObservationDetails& details);

}  // namespace quillmar::commands
