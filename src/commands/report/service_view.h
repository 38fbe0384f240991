#pragma once
// The `service` view and the sections the transaction report shares with it.
#include <cstdint>
#include <string>
#include <vector>

#include "term/output.h"
#include "backend/performance_records.h"
#include "commands/command_line.h"
#include "commands/layers.h"

namespace quillmar::commands {

void renderServiceReport(Output& out, const ServiceReport& report);

// The one-row table of requests, failure rate, average and 95th percentile.
void renderServicePerformance(Output& out, int64_t requests, double failureRate, int64_t averageMs, int64_t percentile95pMs);
// The "LAYER AVERAGES" section.
void renderServiceDownstream(Output& out, const ServiceDownstreamMetrics& downstream);
// The "TIME SLOTS (n)" section.
void renderServiceTimeSlots(Output& out, const std::vector<ServiceTimeSlot>& timeSlots);

// "quillmar transaction <project> <id>", the id as a placeholder (the last word).
CommandWords serviceTransactionWords(const std::string& project);

// Every layer key of any slot, in ascending byte order.
std::vector<std::string> serviceTimeSlotDownstreamLayers(const std::vector<ServiceTimeSlot>& timeSlots);

}  // namespace quillmar::commands
