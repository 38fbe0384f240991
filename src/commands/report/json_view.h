#pragma once
// The --json documents of the `project`, `service` and `transaction` reports.
// Report members carry the keys of the backend aggregates they were converted
// from (rounded where the view rounds); figures only the view derives carry
// their unit in the key ("failureRatePercent").
#include <vector>

#include "backend/issue_records.h"
#include "backend/performance_records.h"
#include "backend/tracepoint_records.h"
#include "term/json_document.h"
#include "commands/layers.h"

namespace quillmar::commands {

void writeProjectJson(JsonDocument& doc, const ProjectSummary& summary);
void writeServiceJson(JsonDocument& doc, const ServiceReport& report);
void writeTransactionJson(JsonDocument& doc, const TransactionReport& report,
                          const std::vector<TransactionTrace>& traces, const std::vector<IssueSummary>& errors,
                          const wire::List<Tracepoint>& tracepoints);

}  // namespace quillmar::commands
