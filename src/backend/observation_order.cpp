/*
 * Sorts observations for display by severity rank, then by severity text, label and type compared
 * bytewise. A stable sort keeps entries that are equal in all of these in their received order.
 */
#include "backend/observation_order.h"

#include <algorithm>
#include <tuple>

namespace quillmar::backend {

namespace {

int severityRank(const ObservationSeverity& severity) {
    if (severity == "error") return 0;
    if (severity == "warning") return 1;
    return 2;
}

auto displayKey(const Observation& observation) {
    return std::tie(observation.Severity, observation.Label, observation.Type);
}

// Rank decides first. The tuple's severity text then keeps distinct unranked severities apart, so
// an empty severity sorts before any other unranked text.
bool displaysBefore(const Observation& a, const Observation& b) {
    int rankA = severityRank(a.Severity);
    int rankB = severityRank(b.Severity);
    if (rankA != rankB) return rankA < rankB;
    return displayKey(a) < displayKey(b);
}

}  // namespace

void sortObservationsForDisplay(std::vector<Observation>& observations) {
    std::stable_sort(observations.begin(), observations.end(), displaysBefore);
}

}  // namespace quillmar::backend
