/*
 * Declares the JSON records of the performance endpoints and the report records built from them.
 * Each wire record is paired with a wireFields function that returns a tuple of wire::field
 * bindings, one per JSON key and member. The layer and slot maps instead declare their own
 * wireDecode, because the backend may send them as an array. Responses nest as
 * performanceAPIResponse → performanceApplicationDTO, or transactionAPIResponse → transactionDTO,
 * each holding slots, a total and the criteria echo. The Service* and TransactionReport records
 * hold integer milliseconds, while ReceivedPerformance and ReceivedTransactions keep the unrounded
 * aggregates beside them.
 */
#pragma once
// Performance aggregates as the backend delivers them, and the report records
// the project, service and transaction views print.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "backend/event_records.h"
#include "backend/observation_records.h"
#include "wire/codec.h"
#include "wire/schema.h"

namespace quillmar::backend {

struct ProjectMetric {
    std::string Name;
    int64_t Requests = 0;
    // An integer here, unlike the double percentiles of the slot and total records.
    int64_t Percentile95p = 0;  // ms
};

inline auto wireFields(const ProjectMetric*) {
    using namespace wire;
    return std::tuple{field("name", &ProjectMetric::Name), field("requests", &ProjectMetric::Requests),
                      field("percentile_95p", &ProjectMetric::Percentile95p)};
}

struct ProjectSummary {
    std::string Name;
    int64_t RangeMinutes = 0;
    std::string DefaultService;
    std::string Environment;
    // The environments the backend offers; Environment is the one it chose, which can be its own
    // pick when the request left the environment empty.
    wire::List<std::string> Environments;
    wire::List<ProjectMetric> Services;
};

inline auto wireFields(const ProjectSummary*) {
    using namespace wire;
    return std::tuple{field("name", &ProjectSummary::Name), field("range_minutes", &ProjectSummary::RangeMinutes),
                      field("default_service", &ProjectSummary::DefaultService),
                      field("environment", &ProjectSummary::Environment),
                      field("environments", &ProjectSummary::Environments),
                      field("services", &ProjectSummary::Services)};
}

// Envelope: the summary arrives under the top-level key "project".
struct ProjectSummaryResponse {
    ProjectSummary Project;
};

inline auto wireFields(const ProjectSummaryResponse*) {
    return std::tuple{wire::field("project", &ProjectSummaryResponse::Project)};
}

struct performanceDownstreamMetric {
    double Average = 0;  // ms
};

inline auto wireFields(const performanceDownstreamMetric*) {
    return std::tuple{wire::field("average", &performanceDownstreamMetric::Average)};
}

// Per-layer averages. The backend sends an empty collection as [] rather than
// {}, so an empty array counts as an empty map; any other array is an error.
struct performanceDownstreamMetrics {
    // Keyed by layer name; each layer carries only an average.
    wire::Map<performanceDownstreamMetric> Layers;
};

// A hand-written decoder takes the place of field-based decoding so that the [] form can be
// accepted.
Status wireDecode(const wire::Json& value, performanceDownstreamMetrics& out);
// Written as an object, {} when empty.
void wireEncode(wire::Writer& writer, const performanceDownstreamMetrics& metrics);
// The schema is supplied explicitly, as this record has no wireFields tuple.
wire::Json wireSchema(const performanceDownstreamMetrics*);

struct performanceTimeSlot {
    int64_t Requests = 0;
    int64_t Errors = 0;
    // Both figures are doubles here; the report slot holds them as integer milliseconds.
    double Percentile95pMs = 0;
    double AverageMs = 0;
    performanceDownstreamMetrics Downstream;
};

inline auto wireFields(const performanceTimeSlot*) {
    using namespace wire;
    return std::tuple{field("requests", &performanceTimeSlot::Requests),
                      field("errors", &performanceTimeSlot::Errors),
                      field("percentile_95p", &performanceTimeSlot::Percentile95pMs),
                      field("average", &performanceTimeSlot::AverageMs),
                      field("downstream", &performanceTimeSlot::Downstream)};
}

// Slot key (passed through as the slot's label) to slot; [] means none, as above.
struct performanceTimeSlots {
    wire::Map<performanceTimeSlot> Slots;
};

Status wireDecode(const wire::Json& value, performanceTimeSlots& out);

struct performanceTotal {
    int64_t Requests = 0;
    // Arrives under the key error_rate, so the member name and the key differ.
    double FailureRate = 0;  // percent
    double AverageMs = 0;
    // Note the key: the p95 figure of a total arrives as response_time, not as percentile_95p as
    // in a slot.
    double Percentile95pMs = 0;
    performanceDownstreamMetrics Downstream;
};

inline auto wireFields(const performanceTotal*) {
    using namespace wire;
    return std::tuple{field("requests", &performanceTotal::Requests),
                      field("error_rate", &performanceTotal::FailureRate),
                      field("average", &performanceTotal::AverageMs),
                      field("response_time", &performanceTotal::Percentile95pMs),
                      field("downstream", &performanceTotal::Downstream)};
}

// The backend's echo of what it selected.
struct performanceCriteria {
    std::string End;  // end of the metric range, passed on unchanged
    // Checked against the requested service and environment for a service report, and taken as the
    // source of both for a transaction report.
    std::string Service;
    std::string Environment;
};

inline auto wireFields(const performanceCriteria*) {
    using namespace wire;
    return std::tuple{field("end", &performanceCriteria::End), field("service", &performanceCriteria::Service),
                      field("environment", &performanceCriteria::Environment)};
}

struct performanceCriticalTransaction {
    int64_t ID = 0;
    std::string Name;
    int64_t Requests = 0;
    double AverageMs = 0;
    double MaxMs = 0;
    int64_t MemoryKB = 0;
    double Impact = 0;  // percent
};

inline auto wireFields(const performanceCriticalTransaction*) {
    using namespace wire;
    using T = performanceCriticalTransaction;
    return std::tuple{field("id", &T::ID),
                      field("name", &T::Name),
                      field("requests", &T::Requests),
                      field("response_time_average", &T::AverageMs),
                      field("response_time_slowest", &T::MaxMs),
                      field("memory", &T::MemoryKB),
                      field("impact", &T::Impact)};
}

// The service report body: slots under by_time, critical transactions under by_transactions, then
// total and criteria.
struct performanceApplicationDTO {
    performanceTimeSlots TimeSlots;
    wire::List<performanceCriticalTransaction> CriticalTransactions;
    performanceTotal Total;
    performanceCriteria Criteria;
};

inline auto wireFields(const performanceApplicationDTO*) {
    using namespace wire;
    using T = performanceApplicationDTO;
    return std::tuple{field("by_time", &T::TimeSlots), field("by_transactions", &T::CriticalTransactions),
                      field("total", &T::Total), field("criteria", &T::Criteria)};
}

struct performanceAPIResponse {
    performanceApplicationDTO Application;
};

inline auto wireFields(const performanceAPIResponse*) {
    return std::tuple{wire::field("application", &performanceAPIResponse::Application)};
}

// Like the application body, but with the transaction's identity fields and without critical
// transactions.
struct transactionDTO {
    int64_t ID = 0;
    std::string Name;
    std::string Identifier;
    performanceTimeSlots TimeSlots;
    performanceTotal Total;
    performanceCriteria Criteria;
};

inline auto wireFields(const transactionDTO*) {
    using namespace wire;
    using T = transactionDTO;
    return std::tuple{field("id", &T::ID),           field("name", &T::Name),   field("identifier", &T::Identifier),
                      field("by_time", &T::TimeSlots), field("total", &T::Total), field("criteria", &T::Criteria)};
}

struct transactionAPIResponse {
    transactionDTO Transaction;
};

inline auto wireFields(const transactionAPIResponse*) {
    return std::tuple{wire::field("transaction", &transactionAPIResponse::Transaction)};
}

// Serves both as a wire record and as the result of FetchTransactionTraces; no separate report
// record exists for traces.
struct TransactionTrace {
    std::string ID;
    std::string Title;
    wire::DeliveredTime Date;  // as delivered
    // Already whole milliseconds and kilobytes, so traces pass through no rounding step.
    int64_t ResponseTimeMs = 0;
    int64_t MemoryKB = 0;
    bool HasCallgraph = false;
};

inline auto wireFields(const TransactionTrace*) {
    using namespace wire;
    using T = TransactionTrace;
    return std::tuple{field("id", &T::ID),
                      field("title", &T::Title),
                      field("date", &T::Date),
                      field("response_time_ms", &T::ResponseTimeMs),
                      field("memory_kb", &T::MemoryKB),
                      field("has_callgraph", &T::HasCallgraph)};
}

// Envelope whose traces list keeps the order in which the backend sent it.
struct transactionTracesResponseDTO {
    wire::List<TransactionTrace> Traces;
};

inline auto wireFields(const transactionTracesResponseDTO*) {
    return std::tuple{wire::field("traces", &transactionTracesResponseDTO::Traces)};
}

// Report records: built from the aggregates above, never read as JSON.

// The aggregates of a report as received, for documents; the report's own
// figures are rounded for the text view.
struct ReceivedPerformance {
    // Keeps the doubles and the raw slot map, so a document can show values before they are
    // rounded.
    performanceTotal Total;
    performanceTimeSlots TimeSlots;
};

struct ServiceDownstreamMetric {
    int64_t AverageMs = 0;
};

// Layer key to rounded average, in ascending key order.
using ServiceDownstreamMetrics = std::map<std::string, ServiceDownstreamMetric, std::less<>>;

// One row per slot key; Time holds the key itself, and convertTimeSlots emits rows in ascending
// byte order of the keys.
struct ServiceTimeSlot {
    std::string Time;
    int64_t Requests = 0;
    double FailureRate = 0;  // percent, two decimals
    int64_t AverageMs = 0;
    int64_t Percentile95pMs = 0;
    ServiceDownstreamMetrics Downstream;
};

// Integer-millisecond counterpart of performanceCriticalTransaction; Impact stays a double
// percent.
struct ServiceCriticalTransaction {
    int64_t ID = 0;
    std::string Name;
    int64_t Requests = 0;
    int64_t AverageMs = 0;
    int64_t MaxMs = 0;
    int64_t MemoryKB = 0;
    double Impact = 0;  // percent
};

// Rounded figures for the text view; Received and ReceivedTransactions hold the same data
// unrounded for documents.
struct ServiceReport {
    std::string Project;
    std::string Name;
    std::string Environment;
    int64_t RangeMinutes = 0;
    std::string RangeEnd;
    int64_t Requests = 0;
    // Percent as a double, not rounded to an integer like the millisecond figures.
    double FailureRate = 0;
    int64_t AverageMs = 0;
    int64_t Percentile95pMs = 0;
    ServiceDownstreamMetrics Downstream;
    std::vector<ServiceTimeSlot> TimeSlots;
    std::vector<ServiceCriticalTransaction> CriticalTransactions;
    ReceivedPerformance Received;
    wire::List<performanceCriticalTransaction> ReceivedTransactions;
    // Filled by the service command from the observation, incident and event calls.
    quillmar::backend::ObservationCounts ObservationCounts;
    std::string ObservationsURL;
    int64_t OpenIncidentCount = 0;
    EventList Events;
    std::string IncidentsURL;
};

// Like ServiceReport without critical transactions or the observation and incident fields; Service
// and Environment come from the backend's echo.
struct TransactionReport {
    std::string Project;
    int64_t ID = 0;
    std::string Name;
    std::string Identifier;
    std::string Service;
    std::string Environment;
    int64_t RangeMinutes = 0;
    int64_t Requests = 0;
    double FailureRate = 0;
    int64_t AverageMs = 0;
    int64_t Percentile95pMs = 0;
    ServiceDownstreamMetrics Downstream;
    std::vector<ServiceTimeSlot> TimeSlots;
    ReceivedPerformance Received;
};

}  // namespace quillmar::backend
