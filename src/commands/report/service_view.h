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

// One time slot of "by_time": the slot as received, and its failure rate in
// percent beside its error count.
struct ServiceTimeSlotJson {
    performanceTimeSlot slot;
    double failureRatePercent = 0;
};
void wireEncode(wire::Writer& writer, const ServiceTimeSlotJson& shown);
wire::Json wireSchema(const ServiceTimeSlotJson*);
// Slot key to slot, in ascending key order as the view lists them.
wire::KeyedList<ServiceTimeSlotJson> serviceTimeSlotsJson(const performanceTimeSlots& timeSlots);

// Every layer key of any slot, in ascending byte order.
std::vector<std::string> serviceTimeSlotDownstreamLayers(const std::vector<ServiceTimeSlot>& timeSlots);

}  // namespace quillmar::commands
