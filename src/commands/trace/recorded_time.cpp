/*
 * Finds when a trace was recorded from the run history, and formats that time back into the
 * history's text form.
 */
#include "commands/trace/recorded_time.h"

#include <fmt/format.h>

#include "backend/run_history.h"

namespace quillmar::commands {

std::optional<UtcTime> recordedTime(const std::string& projectName, const std::string& traceId) {
    const backend::RunHistory history = backend::GetRunHistory();
    auto project = history.find(projectName);
    if (project == history.end()) return std::nullopt;
    for (const auto& entry : project->second) {
        if (entry.Id != traceId || entry.RecordedAt.empty()) continue;
        auto parsed = parseRFC3339(entry.RecordedAt);
        if (parsed) return *parsed;
    }
    return std::nullopt;
}

std::string recordedTimeText(const UtcTime& time) {
    // Nanoseconds are cut to microseconds and zero-padded to six digits, so 250000000 ns gives
    // .250000.
    return formatUtc(time, "%Y-%m-%dT%H:%M:%S") + fmt::format(".{:06}Z", time.nanos / 1000);
}

}  // namespace quillmar::commands
