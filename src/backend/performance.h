#pragma once
// The performance endpoints: a project's services, one service's report, one
// transaction's report and its latest traces. Errors carry fixed texts
// ("Project not found", "Service not found", "Environment not found",
// "Transaction not found" are matched by the commands) and nothing is printed.
#include <cstdint>
#include <string>
#include <vector>

#include "backend/performance_records.h"
#include "backend/settings.h"
#include "util/result.h"

namespace quillmar::backend {

// GET project. An empty environment leaves the choice to the backend.
Result<ProjectSummary> FetchProjectSummary(const GlobalSettings& settings, const Application& application,
                                           const std::string& environment, int64_t rangeMinutes);

// GET performance for one service. The backend's echo must name the requested
// service, and the requested environment when one was given.
Result<ServiceReport> FetchServiceReport(const GlobalSettings& settings, const Application& application,
                                         const std::string& service, const std::string& environment,
                                         int64_t rangeMinutes);

// GET transaction/<id>. Service and environment come from the backend's echo.
Result<TransactionReport> FetchTransactionReport(const GlobalSettings& settings, const Application& application,
                                                 int64_t transactionID, int64_t rangeMinutes);

// GET traces: the ten newest traces of the transaction, as the backend sorts them.
Result<std::vector<TransactionTrace>> FetchTransactionTraces(const GlobalSettings& settings,
                                                             const Application& application, int64_t transactionID,
                                                             const std::string& service,
                                                             const std::string& environment);

// Conversion steps, exposed for their rules.

// Nearest integer, halves away from zero (12.5 -> 13, -12.5 -> -13).
int64_t roundMilliseconds(double value);
// errors / requests in percent with two decimals; 0 without requests.
double timeSlotFailureRate(int64_t requests, int64_t errors);
ServiceDownstreamMetrics convertPerformanceDownstream(const performanceDownstreamMetrics& metrics);
// One slot per key, in ascending byte order of the keys.
std::vector<ServiceTimeSlot> convertTimeSlots(const performanceTimeSlots& slots);
Result<ServiceReport> serviceReport(const performanceAPIResponse& response, const Application& application,
                                    const std::string& service, const std::string& environment,
                                    int64_t rangeMinutes);

}  // namespace quillmar::backend
