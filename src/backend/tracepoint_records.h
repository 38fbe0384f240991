/*
 * Records exchanged with the tracepoint endpoints: the list and details response DTOs, the
 * Tracepoint records inside them, and the create-rule request and its reply. Most structs get a
 * wireFields tuple binding JSON keys to members. TracepointTime instead has its own decode, encode
 * and schema functions, so it travels as a single text value. Tracepoint::Project has no binding
 * and TracepointList has no wireFields at all, so code outside decoding fills both; the list and
 * details DTOs carry a tracepointCriteriaDTO beside their data. Response keys are snake_case,
 * while the create request uses camelCase plus the short keys env and s.
 */
#pragma once
// Tracepoints: temporary rules that raise trace sampling for one
// transaction, the traces they collected, and the create-rule exchange.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "util/time.h"
#include "wire/codec.h"

namespace quillmar::backend {

// A time member sent as RFC 3339 text. Absent or null leaves the zero time;
// any other form fails the decoding of the whole response.
struct TracepointTime : UtcTime {};

// These are free functions rather than wireFields because the value is one JSON text and not an
// object of members.
Status wireDecode(const wire::Json& value, TracepointTime& out);
void wireEncode(wire::Writer& writer, const TracepointTime& value);
wire::Json wireSchema(const TracepointTime*);  // RFC 3339 text or null

// "active", "invalid", "resolved" or "completed".
using TracepointStatus = std::string;

// The transaction a rule targets, by numeric ID and by text identifier.
struct TracepointTransaction {
    int64_t ID = 0;
    std::string Identifier;
    std::string Name;
};

inline auto wireFields(const TracepointTransaction*) {
    using namespace wire;
    using T = TracepointTransaction;
    return std::tuple{field("id", &T::ID), field("identifier", &T::Identifier), field("name", &T::Name)};
}

// The aggregated trace, if any; its URL member is read from app_link.
struct TracepointAggregatedTrace {
    std::string ID;
    int64_t ResponseTimeMs = 0;
    std::string URL;
};

inline auto wireFields(const TracepointAggregatedTrace*) {
    using namespace wire;
    using T = TracepointAggregatedTrace;
    return std::tuple{field("id", &T::ID), field("response_time_ms", &T::ResponseTimeMs), field("app_link", &T::URL)};
}

// One collected trace. URL holds app_link while RequestURL holds the key url, so the member names
// do not follow the JSON names.
struct TracepointTrace {
    std::string ID;
    int64_t ResponseTimeMs = 0;
    bool HasCallgraph = false;
    std::string URL;
    std::string RequestURL;
};

inline auto wireFields(const TracepointTrace*) {
    using namespace wire;
    using T = TracepointTrace;
    return std::tuple{field("id", &T::ID), field("response_time_ms", &T::ResponseTimeMs),
                      field("has_callgraph", &T::HasCallgraph), field("app_link", &T::URL),
                      field("url", &T::RequestURL)};
}

// One rule. CreatedAt and ActiveUntil are always decoded as times, while StartAt and
// AggregatedTrace are decoded only when sent.
struct Tracepoint {
    std::string Project;  // set from the response's criteria, never from the wire
    int64_t ID = 0;
    TracepointTransaction Transaction;
    std::string Environment;
    std::string Service;
    TracepointStatus Status;
    std::string GeneratedBy;
    TracepointTime CreatedAt;
    std::optional<TracepointTime> StartAt;
    TracepointTime ActiveUntil;
    int64_t DurationMinutes = 0;
    bool EnableCallgraph = false;
    // Counts of collected traces and callgraphs; the traces themselves are in TraceList.
    int64_t Traces = 0;
    int64_t Callgraphs = 0;
    std::optional<TracepointAggregatedTrace> AggregatedTrace;
    wire::List<TracepointTrace> TraceList;
    std::string URL;
    std::string TracesURL;
};

// Project is absent from this tuple, so encoding never writes it and decoding never sets it.
inline auto wireFields(const Tracepoint*) {
    using namespace wire;
    using T = Tracepoint;
    return std::tuple{field("id", &T::ID),
                      field("transaction", &T::Transaction),
                      field("environment", &T::Environment),
                      field("service", &T::Service),
                      field("status", &T::Status),
                      field("generated_by", &T::GeneratedBy),
                      field("created_at", &T::CreatedAt),
                      field("start_at", &T::StartAt, OmitAbsent),
                      field("active_until", &T::ActiveUntil),
                      field("duration_minutes", &T::DurationMinutes),
                      field("enable_callgraph", &T::EnableCallgraph),
                      field("traces", &T::Traces),
                      field("callgraphs", &T::Callgraphs),
                      field("aggregated_trace", &T::AggregatedTrace, OmitAbsent),
                      field("trace_list", &T::TraceList),
                      field("app_link", &T::URL),
                      field("traces_link", &T::TracesURL)};
}

// The current page number and the totals, all always written.
struct TracepointPagination {
    int64_t Page = 0;
    int64_t TotalPages = 0;
    int64_t TotalItems = 0;
};

inline auto wireFields(const TracepointPagination*) {
    using namespace wire;
    using T = TracepointPagination;
    return std::tuple{field("page", &T::Page), field("total_pages", &T::TotalPages),
                      field("total_items", &T::TotalItems)};
}

// One page of tracepoints; Environment and Service are the ones the backend
// applied (its defaults when none were asked for).
struct TracepointList {
    // No wireFields exist for this struct; its members match those of tracepointListResponseDTO
    // and its criteria.
    std::string Project;
    std::string Environment;
    std::string Service;
    wire::List<Tracepoint> Tracepoints;
    TracepointPagination Pagination;
    std::string URL;
};

// The criteria block of the list and details responses.
struct tracepointCriteriaDTO {
    std::string Organization;
    std::string Application;
    std::string Environment;
    std::string Service;
    // Optional, yet bound without OmitAbsent, unlike StartAt in Tracepoint.
    std::optional<int64_t> TransactionID;
    bool CallgraphsOnly = false;
};

inline auto wireFields(const tracepointCriteriaDTO*) {
    using namespace wire;
    using T = tracepointCriteriaDTO;
    return std::tuple{field("organization", &T::Organization), field("application", &T::Application),
                      field("environment", &T::Environment),   field("service", &T::Service),
                      field("transaction_id", &T::TransactionID), field("callgraphs_only", &T::CallgraphsOnly)};
}

// The raw list response: rules, criteria, paging and a link read from app_link.
struct tracepointListResponseDTO {
    wire::List<Tracepoint> Tracepoints;
    tracepointCriteriaDTO Criteria;
    TracepointPagination Pagination;
    std::string URL;
};

inline auto wireFields(const tracepointListResponseDTO*) {
    using namespace wire;
    using T = tracepointListResponseDTO;
    return std::tuple{field("tracepoints", &T::Tracepoints), field("criteria", &T::Criteria),
                      field("pagination", &T::Pagination), field("app_link", &T::URL)};
}

// The raw details response: one rule under the key tracepoint, with its criteria.
struct tracepointDetailsResponseDTO {
    Tracepoint Details;
    tracepointCriteriaDTO Criteria;
};

inline auto wireFields(const tracepointDetailsResponseDTO*) {
    using namespace wire;
    using T = tracepointDetailsResponseDTO;
    return std::tuple{field("tracepoint", &T::Details), field("criteria", &T::Criteria)};
}

// One name and value pair attached to a new rule.
struct TracepointAnnotation {
    std::string Name;
    std::string Value;
};

inline auto wireFields(const TracepointAnnotation*) {
    using namespace wire;
    return std::tuple{field("name", &TracepointAnnotation::Name), field("value", &TracepointAnnotation::Value)};
}

// The body of the create-rule request; members are written in this order.
struct AddTracepointRequest {
    bool NotifyOnCompletion = false;
    bool NotifyOnFirst = false;
    bool NotifyOnFirstSlow = false;
    int64_t NotifyOnFirstSlowThreshold = 0;
    int64_t FilterThresholdMs = 0;
    int64_t FilterThresholdMemoryMb = 0;
    // Always written, even when empty, because no omit option is set.
    wire::List<TracepointAnnotation> Annotations;
    wire::Map<std::string> NotificationIntegrations;
    int64_t Duration = 0;
    std::string Transaction;
    std::string Environment;
    std::string Service;
    bool EnableCallgraph = false;
    int64_t CallgraphDuration = 0;  // 0 until the first callgraph, 1 short, 2 full
};

// Every member is always written. Environment and Service go out under the short keys env and s,
// unlike the environment and service keys of the responses.
inline auto wireFields(const AddTracepointRequest*) {
    using namespace wire;
    using T = AddTracepointRequest;
    return std::tuple{field("notifyOnCompletion", &T::NotifyOnCompletion),
                      field("notifyOnFirst", &T::NotifyOnFirst),
                      field("notifyOnFirstSlow", &T::NotifyOnFirstSlow),
                      field("notifyOnFirstSlowThreshold", &T::NotifyOnFirstSlowThreshold),
                      field("filterThresholdMs", &T::FilterThresholdMs),
                      field("filterThresholdMemoryMb", &T::FilterThresholdMemoryMb),
                      field("annotations", &T::Annotations),
                      field("notificationIntegrations", &T::NotificationIntegrations),
                      field("duration", &T::Duration),
                      field("transaction", &T::Transaction),
                      field("env", &T::Environment),
                      field("s", &T::Service),
                      field("enableCallgraph", &T::EnableCallgraph),
                      field("callgraphDuration", &T::CallgraphDuration)};
}

// Reply to the create request: Status, an Error flag and a message read from msg describe the
// outcome.
struct AddTraceBoostResponse {
    int64_t Status = 0;  // 400 or more: the request was rejected
    std::string ErrorMessage;
    bool Error = false;
    int64_t Id = 0;
    std::string ReferenceId;
};

inline auto wireFields(const AddTraceBoostResponse*) {
    using namespace wire;
    using T = AddTraceBoostResponse;
    return std::tuple{field("status", &T::Status), field("msg", &T::ErrorMessage), field("error", &T::Error),
                      field("id", &T::Id), field("referenceId", &T::ReferenceId)};
}

}  // namespace quillmar::backend
