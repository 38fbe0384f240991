#pragma once
// The `transaction` view: metrics, layers and time slots as in the service
// report, then the latest errors, callgraph tracepoints and traces.
#include <cstdint>
#include <string>
#include <vector>

#include "term/output.h"
#include "backend/issue_records.h"
#include "backend/performance_records.h"
#include "backend/tracepoint_records.h"
#include "commands/command_line.h"
#include "commands/layers.h"

namespace quillmar::commands {

void renderTransactionReport(Output& out, const TransactionReport& report, const std::vector<TransactionTrace>& traces,
                             const std::vector<IssueSummary>& errors, const wire::List<Tracepoint>& tracepoints);

// The three most recent errors, newest first (ties keep the backend's order).
std::vector<IssueSummary> latestTransactionErrors(const std::vector<IssueSummary>& errors);

// "quillmar error list <project> --transaction <id>".
CommandWords transactionErrorListWords(const std::string& project, int64_t transactionID);

void renderTransactionErrors(Output& out, const std::vector<IssueSummary>& errors, const std::string& project,
                             int64_t transactionID);
void renderTransactionTracepoints(Output& out, const wire::List<Tracepoint>& tracepoints, const std::string& project);
void renderTransactionTraces(Output& out, const std::vector<TransactionTrace>& traces);

}  // namespace quillmar::commands
