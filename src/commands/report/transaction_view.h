#pragma once
// The `transaction` view: metrics, layers and time slots as in the service
// report, then the latest errors, callgraph tracepoints and traces; as text
// and as the --json document.
#include <cstdint>
#include <string>
#include <vector>

#include "backend/issue_records.h"
#include "backend/performance_records.h"
#include "backend/tracepoint_records.h"
#include "cli/view.h"
#include "commands/layers.h"

namespace quillmar::commands {

// The report and what was fetched for it.
struct TransactionReportPage {
    TransactionReport report;
    std::vector<TransactionTrace> traces;
    std::vector<IssueSummary> errors;
    wire::List<Tracepoint> tracepoints;  // with callgraphs only
};

cli::ViewPtr transactionReportView(TransactionReportPage page);

void renderTransactionReport(Output& out, const TransactionReportPage& page);
void writeTransactionReportJson(JsonDocument& doc, const TransactionReportPage& page);

// The three most recent errors, newest first (ties keep the backend's order).
std::vector<IssueSummary> latestTransactionErrors(const std::vector<IssueSummary>& errors);

void renderTransactionErrors(Output& out, const std::vector<IssueSummary>& errors, const std::string& project,
                             int64_t transactionID);
void renderTransactionTracepoints(Output& out, const wire::List<Tracepoint>& tracepoints, const std::string& project);
void renderTransactionTraces(Output& out, const std::vector<TransactionTrace>& traces);

}  // namespace quillmar::commands
