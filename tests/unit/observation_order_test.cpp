// Display order of observation lists, including severities beyond error and
// warning, where the backend's "error first, all else equal" rule alone
// would not give a consistent order.
#include <gtest/gtest.h>

#include <algorithm>

#include "backend/observation_order.h"

using namespace quillmar::backend;

namespace quillmar {
namespace {

Observation entry(std::string severity, std::string label, std::string type) {
    Observation observation;
    observation.Severity = std::move(severity);
    observation.Label = std::move(label);
    observation.Type = std::move(type);
    return observation;
}

std::vector<std::string> keys(const std::vector<Observation>& observations) {
    std::vector<std::string> out;
    for (const auto& o : observations) out.push_back(o.Severity + "/" + o.Label + "/" + o.Type);
    return out;
}

TEST(ObservationOrder, ErrorsFirstThenWarningsEachByLabelThenType) {
    std::vector<Observation> list{entry("warning", "B", "t"), entry("error", "Z", "x"), entry("warning", "A", "t"),
                                  entry("error", "Z", "a")};
    sortObservationsForDisplay(list);
    EXPECT_EQ(keys(list), (std::vector<std::string>{"error/Z/a", "error/Z/x", "warning/A/t", "warning/B/t"}));
}

TEST(ObservationOrder, OtherSeveritiesFollowWarningsGroupedAndSortedConsistently) {
    // Taken literally, warning/Z ~ /M ~ warning/A while warning/A < warning/Z:
    // not transitive. Every permutation must still give one and the same order.
    std::vector<Observation> list{entry("warning", "Z", "z"), entry("", "M", "m"), entry("warning", "A", "a"),
                                  entry("error", "Y", "y"), entry("", "B", "b"), entry("Error", "A", "a")};
    const std::vector<std::string> expected{"error/Y/y", "warning/A/a", "warning/Z/z", "/B/b", "/M/m", "Error/A/a"};
    std::vector<size_t> arrangement{0, 1, 2, 3, 4, 5};
    do {
        std::vector<Observation> arranged;
        for (size_t i : arrangement) arranged.push_back(list[i]);
        sortObservationsForDisplay(arranged);
        ASSERT_EQ(keys(arranged), expected);
    } while (std::next_permutation(arrangement.begin(), arrangement.end()));
}

TEST(ObservationOrder, IdenticalKeysKeepTheirReceivedOrder) {
    auto first = entry("warning", "Same", "t");
    first.Source = "first";
    auto second = entry("warning", "Same", "t");
    second.Source = "second";
    std::vector<Observation> list{first, second, entry("error", "E", "e")};
    sortObservationsForDisplay(list);
    EXPECT_EQ(list[1].Source, "first");
    EXPECT_EQ(list[2].Source, "second");
}

}  // namespace
}  // namespace quillmar
