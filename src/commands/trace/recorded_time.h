#pragma once
// When a trace was recorded, as far as quillmar knows it: the run history
// keeps the time `run` started the command it profiled.
#include <optional>
#include <string>

#include "util/time.h"

namespace quillmar::commands {

// The recorded time of the trace in the project's run history (the newest
// entry with this ID); nothing for a trace `run` did not profile here.
std::optional<UtcTime> recordedTime(const std::string& projectName, const std::string& traceId);

// RFC 3339 in UTC with microseconds, "2026-05-01T12:00:00.250000Z", as the
// run history keeps it.
std::string recordedTimeText(const UtcTime& time);

}  // namespace quillmar::commands
