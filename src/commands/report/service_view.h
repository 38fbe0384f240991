#pragma once
// The `service` view, as text and as the --json document, and the sections
// the transaction report shares with it.
//
// Report members carry the keys of the backend aggregates they were converted
// from (rounded where the view rounds); figures only the view derives carry
// their unit in the key ("failureRatePercent").
#include <cstdint>
#include <string>
#include <vector>

#include "backend/performance_records.h"
#include "cli/view.h"
#include "wire/keyed_list.h"
#include "commands/layers.h"

namespace quillmar::commands {

cli::ViewPtr serviceReportView(ServiceReport report);

void renderServiceReport(Output& out, const ServiceReport& report);
void writeServiceReportJson(JsonDocument& doc, const ServiceReport& report);

// The one-row table of requests, failure rate, average and 95th percentile.
void renderServicePerformance(Output& out, int64_t requests, double failureRate, int64_t averageMs, int64_t percentile95pMs);
// The "LAYER AVERAGES" section.
void renderServiceDownstream(Output& out, const ServiceDownstreamMetrics& downstream);
// The "TIME SLOTS (n)" section.
void renderServiceTimeSlots(Output& out, const std::vector<ServiceTimeSlot>& timeSlots);

// A layer's average in the documents ("downstream").
struct ServiceLayerJson {
    int64_t average = 0;
};
inline auto wireFields(const ServiceLayerJson*) { return std::tuple{wire::field("average", &ServiceLayerJson::average)}; }

// The PERFORMANCE section and the layer averages: the backend's "total".
struct ServiceTotalJson {
    int64_t requests = 0;
    double errorRate = 0;
    int64_t average = 0;
    int64_t responseTime = 0;  // the 95th percentile
    wire::Map<ServiceLayerJson> downstream;
};
inline auto wireFields(const ServiceTotalJson*) {
    using namespace wire;
    using T = ServiceTotalJson;
    return std::tuple{field("requests", &T::requests), field("error_rate", &T::errorRate), field("average", &T::average),
                      field("response_time", &T::responseTime), field("downstream", &T::downstream)};
}
ServiceTotalJson serviceTotalJson(int64_t requests, double failureRate, int64_t averageMs, int64_t percentile95pMs,
                                  const ServiceDownstreamMetrics& downstream);

// One time slot of "by_time".
struct ServiceTimeSlotJson {
    int64_t requests = 0;
    double failureRatePercent = 0;
    int64_t average = 0;
    int64_t percentile95p = 0;
    wire::Map<ServiceLayerJson> downstream;
};
inline auto wireFields(const ServiceTimeSlotJson*) {
    using namespace wire;
    using T = ServiceTimeSlotJson;
    return std::tuple{field("requests", &T::requests), field("failureRatePercent", &T::failureRatePercent),
                      field("average", &T::average), field("percentile_95p", &T::percentile95p),
                      field("downstream", &T::downstream)};
}
// Slot key to slot, in ascending key order as the view lists them.
wire::KeyedList<ServiceTimeSlotJson> serviceTimeSlotsJson(const std::vector<ServiceTimeSlot>& timeSlots);

// Every layer key of any slot, in ascending byte order.
std::vector<std::string> serviceTimeSlotDownstreamLayers(const std::vector<ServiceTimeSlot>& timeSlots);

}  // namespace quillmar::commands
