/*
 * Formats observation counts, last-seen times and labels as the text the list and detail views
 * print.
 */
#include "commands/observation/format.h"
#include "commands/layers.h"

namespace quillmar::commands {

std::string formatObservationCounts(const ObservationCounts& counts) {
    // Counts of 2 errors and 1 warning give "2 errors · 1 warning".
    return formatObservationCount(counts.Errors, "error") + " \u00b7 " + formatObservationCount(counts.Warnings, "warning");
}

std::string formatObservationCount(int64_t count, const std::string& noun) {
    // Only exactly 1 is singular, so 0 gives "0 errors".
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string formatObservationTime(const std::string& lastSeen) {
    return lastSeen.empty() ? "n/a" : lastSeen + " UTC";
}

std::string observationDisplayedLabel(const ObservationDetails& details) {
    // LabelOff replaces Label only when the state is "ok" and LabelOff is non-empty. Otherwise
    // Label is shown, even if it is empty.
    if (details.State == "ok" && !details.LabelOff.empty()) return details.LabelOff;
    return details.Label;
}

}  // namespace quillmar::commands
