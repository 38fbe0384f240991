/*
 * Declares the records of the events exchange and, for each record the codec reads or writes, a
 * wireFields overload pairing JSON keys with members. Event goes out in the create request;
 * EventCreated or EventCreatedError come back. List and detail answers wrap EventDetails with the
 * backend's criteria echo, and a release's EventComparison nests window summaries, per-service
 * changes and lists of transactions, layers, errors and slow SQL. EventList has no field table: it
 * is the view's own assembly of pages.
 */
#pragma once
// Releases and markers of a project's timeline, their before/after
// comparison, and the records of the create-event exchange.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "wire/codec.h"

namespace quillmar::backend {

// The body of the create request. Every member is always sent; options is
// always null.
struct Event {
    std::string Name;
    std::string Description;
    std::string Type;
    std::string Environment;
    std::string Service;
    // A whole number of minutes, sent as an integer.
    int64_t CompareAfterMinutes = 0;
    std::optional<wire::Map<std::string>> Options;
};

// The tuple order is the member order; keys are camelCase here but snake_case in the comparison
// and detail records.
inline auto wireFields(const Event*) {
    using namespace wire;
    return std::tuple{field("name", &Event::Name),
                      field("description", &Event::Description),
                      field("type", &Event::Type),
                      field("environment", &Event::Environment),
                      field("service", &Event::Service),
                      field("compareAfterMinutes", &Event::CompareAfterMinutes),
                      field("options", &Event::Options)};
}

struct EventCreated {
    int64_t Id = 0;
    std::string Application;
    std::string Service;
    std::string Environment;
};

inline auto wireFields(const EventCreated*) {
    using namespace wire;
    // Application is read from the JSON key "name".
    return std::tuple{field("id", &EventCreated::Id), field("name", &EventCreated::Application),
                      field("service", &EventCreated::Service), field("environment", &EventCreated::Environment)};
}

struct EventCreatedError {
    std::string Message;
};

// The backend's error text is under the key "msg".
inline auto wireFields(const EventCreatedError*) { return std::tuple{wire::field("msg", &EventCreatedError::Message)}; }

// One window of the comparison.
struct EventComparisonSummary {
    wire::DeliveredTime Start;
    wire::DeliveredTime End;
    double Percentile95pMs = 0;
    double AverageMs = 0;
    // Read from the key "php_ms".
    double PHPMs = 0;
    double RequestsPerMinute = 0;
    // Already a percentage, unlike the fractions in EventServiceComparison.
    double FailureRate = 0;  // percent
};

inline auto wireFields(const EventComparisonSummary*) {
    using namespace wire;
    using S = EventComparisonSummary;
    return std::tuple{field("start", &S::Start),
                      field("end", &S::End),
                      field("percentile_95p_ms", &S::Percentile95pMs),
                      field("average_ms", &S::AverageMs),
                      field("php_ms", &S::PHPMs),
                      field("requests_per_minute", &S::RequestsPerMinute),
                      field("failure_rate", &S::FailureRate)};
}

// Changes of a related service: fractions (0.1 = 10 %), except ErrorsChange
// which is in percentage points.
struct EventServiceComparison {
    double ResponseTimeChange = 0;
    double RequestsChange = 0;
    double ErrorsChange = 0;
    double MemoryChange = 0;
};

inline auto wireFields(const EventServiceComparison*) {
    using namespace wire;
    using S = EventServiceComparison;
    return std::tuple{field("responseTimeChange", &S::ResponseTimeChange),
                      field("requestsChange", &S::RequestsChange), field("errorsChange", &S::ErrorsChange),
                      field("memoryChange", &S::MemoryChange)};
}

struct EventTransactionComparison {
    int64_t ID = 0;
    std::string Name;
    std::string Identifier;
    double PreviousWorstResponse = 0;
    double WorstResponse = 0;
    double WorstResponseChange = 0;  // percent
    double AverageResponse = 0;
    double AverageResponseChange = 0;  // percent
    double Requests = 0;
    // Optional and marked OmitAbsent, unlike the other members, so it can stay empty.
    std::optional<double> RequestsPerMinute;
    // Read from "impact" as a plain number.
    double Impact = 0;
    // Read from the key "new".
    bool New = false;
};

inline auto wireFields(const EventTransactionComparison*) {
    using namespace wire;
    using T = EventTransactionComparison;
    return std::tuple{field("id", &T::ID),
                      field("name", &T::Name),
                      field("identifier", &T::Identifier),
                      field("previousWorstResponse", &T::PreviousWorstResponse),
                      field("worstResponse", &T::WorstResponse),
                      field("worstResponseChange", &T::WorstResponseChange),
                      field("averageResponse", &T::AverageResponse),
                      field("averageResponseChange", &T::AverageResponseChange),
                      field("requests", &T::Requests),
                      field("requestsPerMinute", &T::RequestsPerMinute, OmitAbsent),
                      field("impact", &T::Impact),
                      field("new", &T::New)};
}

struct EventDownstreamComparison {
    // A layer key, not a display name.
    std::string Type;  // layer key
    double CurrentValue = 0;
    double PreviousValue = 0;
    double ImpactPercent = 0;
};

inline auto wireFields(const EventDownstreamComparison*) {
    using namespace wire;
    using D = EventDownstreamComparison;
    return std::tuple{field("type", &D::Type), field("currentValue", &D::CurrentValue),
                      field("previousValue", &D::PreviousValue), field("impactPercent", &D::ImpactPercent)};
}

struct EventErrorComparison {
    std::string ErrorID;
    std::string Source;
    std::string Type;
    double Occurrences = 0;
    // Optional and OmitAbsent, unlike occurrences.
    std::optional<double> OccurrenceChange;  // percent
};

// The error members under the JSON keys both error and slow-SQL entries use.
template <class R>
auto eventErrorComparisonFields() {
    using namespace wire;
    using E = EventErrorComparison;
    // The member pointers belong to EventErrorComparison while R names the record being encoded,
    // so the template arguments are spelt out; the same table then serves EventSlowSQLComparison,
    // which derives from it.
    return std::tuple{field<R, std::string>("errorId", &E::ErrorID), field<R, std::string>("source", &E::Source),
                      field<R, std::string>("type", &E::Type), field<R, double>("occurrences", &E::Occurrences),
                      field<R, std::optional<double>>("occurrenceChange", &E::OccurrenceChange, OmitAbsent)};
}

inline auto wireFields(const EventErrorComparison*) { return eventErrorComparisonFields<EventErrorComparison>(); }

// A slow SQL statement group: the error members plus its durations.
struct EventSlowSQLComparison : EventErrorComparison {
    // All three are optional and OmitAbsent, so a statement group without timings decodes.
    std::optional<double> Duration;
    std::optional<double> PreviousDuration;
    std::optional<double> DurationChange;  // percent
};

inline auto wireFields(const EventSlowSQLComparison*) {
    using namespace wire;
    using S = EventSlowSQLComparison;
    // The slow-SQL table is the error table followed by the three duration keys.
    return std::tuple_cat(eventErrorComparisonFields<S>(),
                          std::tuple{field("duration", &S::Duration, OmitAbsent),
                                     field("previousDuration", &S::PreviousDuration, OmitAbsent),
                                     field("durationChange", &S::DurationChange, OmitAbsent)});
}

struct EventComparison {
    // Compared as strings; other values carry no special meaning.
    std::string Status;  // "unavailable" and "pending" mean something to the views
    // Both windows are optional with OmitAbsent.
    std::optional<EventComparisonSummary> Before;
    std::optional<EventComparisonSummary> After;
    // Keyed by string, each entry one related service's changes.
    wire::Map<EventServiceComparison> RelatedServices;
    wire::List<EventTransactionComparison> ImprovedTransactions;
    wire::List<EventTransactionComparison> DegradedTransactions;
    wire::List<EventDownstreamComparison> DownstreamLayers;
    wire::List<EventErrorComparison> Errors;
    wire::List<EventSlowSQLComparison> SlowSQL;
    // Read from "release_count"; NewestRelease is from "newest_release".
    int64_t ReleaseCount = 0;
    std::string NewestRelease;
};

inline auto wireFields(const EventComparison*) {
    using namespace wire;
    using C = EventComparison;
    return std::tuple{field("status", &C::Status),
                      field("before", &C::Before, OmitAbsent),
                      field("after", &C::After, OmitAbsent),
                      field("related_services", &C::RelatedServices),
                      field("improved_transactions", &C::ImprovedTransactions),
                      field("degraded_transactions", &C::DegradedTransactions),
                      field("downstream_layers", &C::DownstreamLayers),
                      field("errors", &C::Errors),
                      field("slow_sql", &C::SlowSQL),
                      field("release_count", &C::ReleaseCount),
                      field("newest_release", &C::NewestRelease)};
}

// One release or marker.
struct EventDetails {
    // Present only when the answer carries "comparison"; markers can lack it.
    std::optional<EventComparison> Comparison;
    // Absent from the field table below, so the codec neither reads nor writes it; it is filled in
    // after decoding.
    std::string Project;  // organization/application of the detail answer's criteria; not sent by the backend
    int64_t ID = 0;
    std::string Type;  // "release" or "marker"
    std::string Name;
    std::string Description;
    // Kept as delivered rather than converted to a local time.
    wire::DeliveredTime EventDate;  // UTC, as delivered
    // Optional: only events with an end have "event_ended".
    std::optional<wire::DeliveredTime> EventEnded;
    std::string Environment;
    std::string Service;  // empty or "__all": all services
    // Read from the JSON key "app_link".
    std::string URL;
};

inline auto wireFields(const EventDetails*) {
    using namespace wire;
    using D = EventDetails;
    return std::tuple{field("comparison", &D::Comparison, OmitAbsent),
                      field("id", &D::ID),
                      field("type", &D::Type),
                      field("name", &D::Name),
                      field("description", &D::Description),
                      field("event_date", &D::EventDate),
                      field("event_ended", &D::EventEnded, OmitAbsent),
                      field("environment", &D::Environment),
                      field("service", &D::Service),
                      field("app_link", &D::URL)};
}

// The backend's echo of the selection it made.
struct eventCriteriaDTO {
    // The end of the range as the backend echoes it; it becomes EventList::RangeEnd.
    std::string End;
    std::string Organization;
    std::string Application;
    std::string Environment;
    std::string Service;
};

inline auto wireFields(const eventCriteriaDTO*) {
    using namespace wire;
    using C = eventCriteriaDTO;
    return std::tuple{field("end", &C::End), field("organization", &C::Organization),
                      field("application", &C::Application), field("environment", &C::Environment),
                      field("service", &C::Service)};
}

struct EventPagination {
    int64_t Page = 0;
    // Read from "has_more"; it tells whether another page follows.
    bool HasMore = false;
};

inline auto wireFields(const EventPagination*) {
    using namespace wire;
    return std::tuple{field("page", &EventPagination::Page), field("has_more", &EventPagination::HasMore)};
}

struct eventListResponseDTO {
    // A page of events together with the criteria echo and the pagination of that page.
    wire::List<EventDetails> Events;
    eventCriteriaDTO Criteria;
    EventPagination Pagination;
};

inline auto wireFields(const eventListResponseDTO*) {
    using namespace wire;
    using R = eventListResponseDTO;
    return std::tuple{field("events", &R::Events), field("criteria", &R::Criteria),
                      field("pagination", &R::Pagination)};
}

struct eventDetailResponseDTO {
    // One event under the key "event", with the same criteria echo as the list answer.
    EventDetails Event;
    eventCriteriaDTO Criteria;
};

inline auto wireFields(const eventDetailResponseDTO*) {
    using namespace wire;
    using R = eventDetailResponseDTO;
    return std::tuple{field("event", &R::Event), field("criteria", &R::Criteria)};
}

// A page of releases and markers as the list view shows it.
struct EventList {
    // Joined as organization/application, from the criteria rather than from the request.
    std::string Project;      // criteria organization/application
    std::string Environment;  // criteria environment
    std::string Service;      // criteria service
    // Not echoed by the backend, so it keeps the requested value.
    int64_t RangeMinutes = 0;  // as requested
    std::string RangeEnd;     // criteria end
    wire::List<EventDetails> Events;
    EventPagination Pagination;
    // False when the events were fetched from a single page or an incomplete run of pages.
    bool EveryPage = false;  // the pages from the first to the last were fetched
};

}  // namespace quillmar::backend
