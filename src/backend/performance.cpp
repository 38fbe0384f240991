/*
 * Turns the backend's performance answers into report records. Custom wire hooks decode layer and
 * time-slot maps that may arrive as an empty array. The convert functions round milliseconds half
 * away from zero and derive per-slot failure rates. Each Fetch function builds one application
 * request, decodes it and checks the selection where it has one. Raw totals and transactions are
 * kept beside the converted figures.
 */
#include "backend/performance.h"

#include <map>

#include "backend/client.h"
#include "util/decimal.h"

namespace quillmar::backend {

namespace {

// The backend sends an empty collection as [] (or null, which the decoder
// already treats as empty); anything else must be an object.
template <class Map>
Status decodeObjectOrEmptyArray(const wire::Json& value, Map& out) {
    // Clearing first means a reused target never keeps old entries, even on the empty-array path.
    out.clear();
    // "[]" becomes an empty map. Any other value, including a non-empty array, goes to the generic
    // decoder to accept or reject.
    if (value.is_array() && value.empty()) return success();
    return wire::decodeValue(value, out, nullptr);
}

}  // namespace

Status wireDecode(const wire::Json& value, performanceDownstreamMetrics& out) {
    return decodeObjectOrEmptyArray(value, out.Layers);
}

// Layers are always written as an object keyed by layer name, so an empty map comes out as {}
// rather than [].
void wireEncode(wire::Writer& writer, const performanceDownstreamMetrics& metrics) {
    writer.beginObject();
    for (const auto& [layer, metric] : metrics.Layers) {
        writer.key(layer);
        wire::writeValue(writer, metric);
    }
    writer.endObject();
}

// Describes an object whose values each follow performanceDownstreamMetric's schema.
wire::Json wireSchema(const performanceDownstreamMetrics*) {
    return wire::Json{{"type", "object"}, {"additionalProperties", wire::schemaOf<performanceDownstreamMetric>()}};
}

Status wireDecode(const wire::Json& value, performanceTimeSlots& out) {
    return decodeObjectOrEmptyArray(value, out.Slots);
}

// 12.5 rounds to 13 and -12.5 rounds to -13 before truncation to an integer.
int64_t roundMilliseconds(double value) { return static_cast<int64_t>(roundHalfAwayFromZero(value)); }

// The result is a percent with two decimals. Three requests with one error give 1/3*10000 =
// 3333.33, rounded to 3333, then 33.33. Zero requests give 0 and skip the division.
double timeSlotFailureRate(int64_t requests, int64_t errors) {
    if (requests == 0) return 0;
    return roundHalfAwayFromZero(static_cast<double>(errors) / static_cast<double>(requests) * 10000) / 100;
}

ServiceDownstreamMetrics convertPerformanceDownstream(const performanceDownstreamMetrics& metrics) {
    ServiceDownstreamMetrics converted;
    // Indexing creates each layer's entry; only its average is carried over.
    for (const auto& [layer, metric] : metrics.Layers) converted[layer].AverageMs = roundMilliseconds(metric.Average);
    return converted;
}

std::vector<ServiceTimeSlot> convertTimeSlots(const performanceTimeSlots& slots) {
    std::vector<ServiceTimeSlot> converted;  // the map already orders its keys bytewise
    for (const auto& [key, slot] : slots.Slots) {
        converted.push_back({.Time = key,
                             .Requests = slot.Requests,
                             .FailureRate = timeSlotFailureRate(slot.Requests, slot.Errors),
                             .AverageMs = roundMilliseconds(slot.AverageMs),
                             .Percentile95pMs = roundMilliseconds(slot.Percentile95pMs),
                             .Downstream = convertPerformanceDownstream(slot.Downstream)});
    }
    return converted;
}

// The figures a service report and a transaction report share.
template <class Report>
void fillTotals(const performanceTotal& total, const performanceTimeSlots& slots, Report& report) {
    report.Requests = total.Requests;
    report.FailureRate = total.FailureRate;
    report.AverageMs = roundMilliseconds(total.AverageMs);
    report.Percentile95pMs = roundMilliseconds(total.Percentile95pMs);
    report.Downstream = convertPerformanceDownstream(total.Downstream);
    report.TimeSlots = convertTimeSlots(slots);
    report.Received = {total, slots};
}

Result<ServiceReport> serviceReport(const performanceAPIResponse& response, const Application& application,
                                    const std::string& service, const std::string& environment,
                                    int64_t rangeMinutes) {
    const performanceApplicationDTO& data = response.Application;
    const performanceCriteria& criteria = data.Criteria;
    // An empty echoed service counts as a missing criteria block.
    if (criteria.Service.empty()) return Error{"Performance response did not contain report criteria"};
    // The service must match exactly. The environment is compared only when one was asked for,
    // else the backend's choice is accepted.
    if (criteria.Service != service) return serviceNotFoundError();
    if (!environment.empty() && criteria.Environment != environment) return environmentNotFoundError();

    ServiceReport report;
    report.Project = ProjectName(application);
    report.Name = criteria.Service;
    report.Environment = criteria.Environment;
    report.RangeMinutes = rangeMinutes;
    report.RangeEnd = criteria.End;
    fillTotals(data.Total, data.TimeSlots, report);
    for (const auto& transaction : data.CriticalTransactions) {
        report.CriticalTransactions.push_back({.ID = transaction.ID,
                                               .Name = transaction.Name,
                                               .Requests = transaction.Requests,
                                               .AverageMs = roundMilliseconds(transaction.AverageMs),
                                               .MaxMs = roundMilliseconds(transaction.MaxMs),
                                               .MemoryKB = transaction.MemoryKB,
                                               .Impact = transaction.Impact});
    }
    // The unrounded transactions are kept alongside the converted ones.
    report.ReceivedTransactions = data.CriticalTransactions;
    return report;
}

Result<ProjectSummary> FetchProjectSummary(const GlobalSettings& settings, const Application& application,
                                           const std::string& environment, int64_t rangeMinutes) {
    auto request = newApplicationRequest(settings, "project", application);
    if (!request) return request.error();
    // This endpoint takes "range_minutes" and "environment", not the "m" and "env" of the
    // performance endpoint.
    std::map<std::string, std::string> query{{"range_minutes", std::to_string(rangeMinutes)}};
    if (!environment.empty()) query["environment"] = environment;
    addQuery(*request, query);

    ProjectSummaryResponse response;
    if (auto fetched = fetchJSON(*request, response, "Project"); !fetched) return fetched.error();
    // An empty project name means the answer held no summary.
    if (response.Project.Name.empty()) return Error{"Project response did not contain a project summary"};
    return std::move(response.Project);
}

Result<ServiceReport> FetchServiceReport(const GlobalSettings& settings, const Application& application,
                                         const std::string& service, const std::string& environment,
                                         int64_t rangeMinutes) {
    auto request = newApplicationRequest(settings, "performance", application);
    if (!request) return request.error();
    std::map<std::string, std::string> query{{"m", std::to_string(rangeMinutes)}, {"s", service}};
    if (!environment.empty()) query["env"] = environment;
    addQuery(*request, query);

    performanceAPIResponse response;
    if (auto fetched = fetchJSON(*request, response, "Service"); !fetched) {
        // The report is the service's: a 404 means the service is unknown.
        if (fetched.error().kind == ErrorKind::NotFound) return serviceNotFoundError();
        return fetched.error();
    }
    return serviceReport(response, application, service, environment, rangeMinutes);
}

Result<TransactionReport> FetchTransactionReport(const GlobalSettings& settings, const Application& application,
                                                 int64_t transactionID, int64_t rangeMinutes) {
    auto request = newApplicationRequest(settings, "transaction/" + std::to_string(transactionID), application);
    if (!request) return request.error();
    addQuery(*request, {{"m", std::to_string(rangeMinutes)}});

    transactionAPIResponse response;
    if (auto fetched = fetchJSON(*request, response, "Transaction"); !fetched) return fetched.error();
    const transactionDTO& data = response.Transaction;
    // ID 0 means the answer held no transaction.
    if (data.ID == 0) return Error{"Transaction response did not contain a transaction"};

    TransactionReport report;
    report.Project = ProjectName(application);
    report.ID = data.ID;
    report.Name = data.Name;
    report.Identifier = data.Identifier;
    // Service and environment come from the echoed criteria and are not compared with anything
    // asked.
    report.Service = data.Criteria.Service;
    report.Environment = data.Criteria.Environment;
    report.RangeMinutes = rangeMinutes;
    fillTotals(data.Total, data.TimeSlots, report);
    return report;
}

Result<std::vector<TransactionTrace>> FetchTransactionTraces(const GlobalSettings& settings,
                                                             const Application& application, int64_t transactionID,
                                                             const std::string& service,
                                                             const std::string& environment) {
    auto request = newApplicationRequest(settings, "traces", application);
    if (!request) return request.error();
    // Asks for the 10 newest traces by time. Service and environment are always sent, even when
    // empty.
    addQuery(*request, {{"opId[]", std::to_string(transactionID)},
                        {"limit", "10"},
                        {"sort_by", "time"},
                        {"sort_order", "desc"},
                        {"s", service},
                        {"env", environment}});

    transactionTracesResponseDTO response;
    if (auto fetched = fetchJSON(*request, response, "Traces"); !fetched) return fetched.error();
    // Traces are copied in the order received.
    return std::vector<TransactionTrace>(response.Traces.begin(), response.Traces.end());
}

}  // namespace quillmar::backend
