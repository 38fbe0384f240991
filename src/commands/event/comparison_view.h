#pragma once
// The before/after part of `event show`.
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "backend/event_records.h"
#include "commands/layers.h"
#include "term/output.h"
#include "wire/encode.h"

namespace quillmar::commands {

// A comparison the view can show: present, not "unavailable", with both windows.
bool eventComparisonAvailable(const std::optional<EventComparison>& comparison);

// Section "BEFORE / AFTER COMPARISON": the two windows, the metric table and
// the analysis, or a dim note when there is nothing to compare.
void renderEventComparison(Output& out, const std::optional<EventComparison>& comparison);

// The analysis sections that have content: related services, degraded and
// improved transactions, downstream layers, errors, slow SQL, releases.
void renderEventAnalysis(Output& out, const EventComparison& comparison);

// The figures only the view derives, as an object: the CHANGE column of the
// metric table and the downstream layers' changes, null where the view shows
// "n/a". Only for an available comparison.
struct EventLayerChangeJson {
    std::string type;
    std::optional<double> changePercent;
};

inline auto wireFields(const EventLayerChangeJson*) {
    return std::tuple{wire::field("type", &EventLayerChangeJson::type),
                      wire::field("changePercent", &EventLayerChangeJson::changePercent)};
}

struct EventComparisonChangesJson {
    std::optional<double> p95ChangePercent;
    std::optional<double> averageResponseChangePercent;
    std::optional<double> phpChangePercent;
    std::optional<double> requestsPerMinuteChangePercent;
    double failureRateChangePp = 0;
    std::vector<EventLayerChangeJson> downstreamLayers;
};

inline auto wireFields(const EventComparisonChangesJson*) {
    using namespace wire;
    using C = EventComparisonChangesJson;
    return std::tuple{field("p95ChangePercent", &C::p95ChangePercent),
                      field("averageResponseChangePercent", &C::averageResponseChangePercent),
                      field("phpChangePercent", &C::phpChangePercent),
                      field("requestsPerMinuteChangePercent", &C::requestsPerMinuteChangePercent),
                      field("failureRateChangePp", &C::failureRateChangePp),
                      field("downstreamLayers", &C::downstreamLayers)};
}

EventComparisonChangesJson eventComparisonChangesJson(const EventComparison& comparison);

}  // namespace quillmar::commands
