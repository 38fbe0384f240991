/*
 * Formats incident values for display. Durations are split into days, hours, minutes and seconds,
 * and backend times get a " UTC" suffix. Alert value labels are chosen from the incident type.
 */
#include "commands/incident/format.h"
#include "commands/layers.h"

#include <vector>

#include "util/strings.h"

namespace quillmar::commands {

std::string formatIncidentDuration(int64_t seconds) {
    if (seconds < 0) return "n/a";
    // For example, 90061 seconds splits into 1 day, 1 hour, 1 minute and 1 second, giving "1d 1h
    // 1m 1s". 3600 gives "1h".
    const int64_t days = seconds / 86400;
    const int64_t hours = seconds % 86400 / 3600;
    const int64_t minutes = seconds % 3600 / 60;
    const int64_t rest = seconds % 60;
    std::vector<std::string> parts;
    if (days > 0) parts.push_back(std::to_string(days) + "d");
    if (hours > 0) parts.push_back(std::to_string(hours) + "h");
    if (minutes > 0) parts.push_back(std::to_string(minutes) + "m");
    // Seconds are shown when they are non-zero, or when no other part was added, so 0 gives "0s".
    if (rest > 0 || parts.empty()) parts.push_back(std::to_string(rest) + "s");
    return join(parts, " ");
}

std::string formatIncidentTime(const std::string& time) {
    if (trimSpace(time).empty()) return "n/a";
    return time + " UTC";
}

std::string incidentAlertValueLabel(const Incident& incident) {
    if (incident.Type == "error-rate" || incident.Type == "transaction-failure-rate") return "Failure Rate (in %)";
    if (incident.Type == "transaction-walltime") return "Response Time (in ms)";
    if (incident.Type == "transaction-response-time") return "Above Threshold (in %)";
    // For other types the backend's TypeLabel is used, or "Value" when it is empty.
    return incident.TypeLabel.empty() ? "Value" : incident.TypeLabel;
}

}  // namespace quillmar::commands
