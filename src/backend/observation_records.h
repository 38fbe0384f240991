/*
 * Record types for observations, each paired with a wireFields table that maps JSON keys to
 * members for the wire codec. The lower-case DTO structs mirror the backend's answers.
 * FetchObservation copies and checks them into the public ObservationDetails and
 * ObservationOrigin. Observation and ObservationTrace need no conversion, so the DTOs hold them
 * directly. Keys are fixed by the backend, so a member's name and its key can differ.
 */
#pragma once
// Observations (configuration, monitoring and trace-derived findings of one
// service and environment) as the backend delivers them, and the views of
// them the observation endpoints return.
#include <array>
#include <string_view>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "wire/codec.h"

namespace quillmar::backend {

using ObservationStatus = std::string;    // list filter: one of kObservationStatusFilters
// validateObservationStatus searches this array with an exact, case-sensitive match.
// FetchObservations checks both the status it sends and the status the criteria echo back against
// it.
inline constexpr std::array<std::string_view, 3> kObservationStatusFilters{"open", "ignored", "all"};
using ObservationState = std::string;     // "active", "ignored", "unknown" or "ok"
using ObservationSeverity = std::string;  // "error", "warning" or empty

// One entry of a list. The list answer carries the severity under "status".
struct Observation {
    std::string Type;  // also the ID to ask for the details with
    std::string Source;
    std::string Label;
    ObservationSeverity Severity;
    std::string Category;
    int64_t OriginCount = 0;
    wire::DeliveredTime LastSeen;  // UTC, without zone
    int64_t Occurrences = 0;
    // Holds the origin names of a list entry, decoded as given; ObservationDetails carries the
    // full origins.
    wire::List<std::string> Origins;
    std::string URL;
};

// List entries decode straight into Observation. The entry's "status" key therefore lands in
// Severity, which is separate from the list filter echoed under criteria.status.
inline auto wireFields(const Observation*) {
    using namespace wire;
    return std::tuple{field("type", &Observation::Type),
                      field("source", &Observation::Source),
                      field("label", &Observation::Label),
                      field("status", &Observation::Severity),
                      field("category", &Observation::Category),
                      field("origin_count", &Observation::OriginCount),
                      field("last_seen", &Observation::LastSeen),
                      field("occurrences", &Observation::Occurrences),
                      field("origins", &Observation::Origins),
                      field("app_link", &Observation::URL)};
}

// FetchObservations fills this from the echoed criteria rather than from the query. Project is
// "organization/application", and Observations arrive already in display order.
struct ObservationList {
    std::string Project;
    std::string Environment;
    std::string Service;
    // The echoed filter, checked against kObservationStatusFilters before it is stored here.
    ObservationStatus Status;
    std::string URL;  // the observation screen of the service
    std::vector<Observation> Observations;
};

// Counts fills this. An entry with an empty or other severity is counted in neither field.
struct ObservationCounts {
    int64_t Errors = 0;
    int64_t Warnings = 0;
};

// affectedOrigins builds each entry from an observationOriginDTO only after its severity passes
// validateObservationSeverity.
struct ObservationOrigin {
    std::string Name;
    std::string Value;
    ObservationSeverity Severity;
    wire::DeliveredTime LastSeen;  // UTC, without zone
};

// Declared with the keys of observationOriginDTO, the form it arrives in.
inline auto wireFields(const ObservationOrigin*) {
    using namespace wire;
    return std::tuple{field("name", &ObservationOrigin::Name), field("value", &ObservationOrigin::Value),
                      field("severity", &ObservationOrigin::Severity),
                      field("last_seen", &ObservationOrigin::LastSeen)};
}

// A recent trace matching a bottleneck.
struct ObservationTrace {
    // ObservationTrace is decoded directly inside observationDetailsDTO and copied unchanged into
    // ObservationDetails.
    std::string ID;
    std::string Transaction;
    std::string Title;
    wire::DeliveredTime Date;
    int64_t ResponseTimeMs = 0;
    int64_t MemoryKB = 0;
    bool HasCallgraph = false;
    std::string Server;
};

inline auto wireFields(const ObservationTrace*) {
    using namespace wire;
    return std::tuple{field("id", &ObservationTrace::ID),
                      field("transaction", &ObservationTrace::Transaction),
                      field("title", &ObservationTrace::Title),
                      field("date", &ObservationTrace::Date),
                      field("response_time_ms", &ObservationTrace::ResponseTimeMs),
                      field("memory_kb", &ObservationTrace::MemoryKB),
                      field("has_callgraph", &ObservationTrace::HasCallgraph),
                      field("server", &ObservationTrace::Server)};
}

// FetchObservation fills this field by field, only after Type is non-empty and State and Severity
// have passed validation.
struct ObservationDetails {
    std::string Project;
    std::string Environment;
    std::string Service;
    std::string Type;
    std::string Source;
    std::string Category;  // "bottleneck" marks trace-derived findings
    std::string Label;
    std::string LabelOff;  // the title once the state is "ok"; may be empty
    std::string Description;
    ObservationState State;
    ObservationSeverity Severity;
    std::string ValueLabel;  // what an origin's Value measures; may be empty
    // std::optional keeps an absent impact distinct from 0 percent. FetchObservation copies it
    // unchanged.
    std::optional<int64_t> Impact;  // percent
    std::vector<ObservationOrigin> AffectedOrigins;  // sorted by name
    std::vector<ObservationTrace> RecentTraces;
    std::string URL;
};

// The members of observationDetailsDTO, under its keys; the selection
// (project, environment, service) comes from the criteria and is not declared.
inline auto wireFields(const ObservationDetails*) {
    using namespace wire;
    // The same keys and order as observationDetailsDTO. Origins here are the converted
    // ObservationOrigin entries, not the raw DTO.
    return std::tuple{field("type", &ObservationDetails::Type),
                      field("source", &ObservationDetails::Source),
                      field("category", &ObservationDetails::Category),
                      field("label", &ObservationDetails::Label),
                      field("label_off", &ObservationDetails::LabelOff),
                      field("description", &ObservationDetails::Description),
                      field("state", &ObservationDetails::State),
                      field("severity", &ObservationDetails::Severity),
                      field("value_label", &ObservationDetails::ValueLabel),
                      field("impact", &ObservationDetails::Impact, OmitAbsent),
                      field("affected_origins", &ObservationDetails::AffectedOrigins),
                      field("recent_traces", &ObservationDetails::RecentTraces),
                      field("app_link", &ObservationDetails::URL)};
}

// The selection the backend echoes back. checkCriteriaEcho compares service and environment with
// what was asked, and Organization and Application are joined into Project.
struct observationCriteriaDTO {
    std::string Organization;
    std::string Application;
    std::string Environment;
    std::string Service;
    // Only the list answer's echoed status is validated. The details answer leaves it unchecked.
    std::string Status;
};

inline auto wireFields(const observationCriteriaDTO*) {
    using namespace wire;
    return std::tuple{field("organization", &observationCriteriaDTO::Organization),
                      field("application", &observationCriteriaDTO::Application),
                      field("environment", &observationCriteriaDTO::Environment),
                      field("service", &observationCriteriaDTO::Service),
                      field("status", &observationCriteriaDTO::Status)};
}

// Top level of the list answer. URL is the service's observation screen, stored as
// ObservationList::URL.
struct observationListResponseDTO {
    wire::List<Observation> Observations;
    observationCriteriaDTO Criteria;
    std::string URL;
};

inline auto wireFields(const observationListResponseDTO*) {
    using namespace wire;
    return std::tuple{field("observations", &observationListResponseDTO::Observations),
                      field("criteria", &observationListResponseDTO::Criteria),
                      field("app_link", &observationListResponseDTO::URL)};
}

// An origin as received. Severity stays a plain string until affectedOrigins validates it, and
// LastSeen is a string here but a wire::DeliveredTime in ObservationOrigin.
struct observationOriginDTO {
    std::string Name;
    std::string Value;
    std::string Severity;
    std::string LastSeen;
};

inline auto wireFields(const observationOriginDTO*) {
    using namespace wire;
    return std::tuple{field("name", &observationOriginDTO::Name), field("value", &observationOriginDTO::Value),
                      field("severity", &observationOriginDTO::Severity),
                      field("last_seen", &observationOriginDTO::LastSeen)};
}

// Raw details. State and Severity are plain strings here, and FetchObservation checks them with
// the validate functions before anything is copied out.
struct observationDetailsDTO {
    std::string Type;
    std::string Source;
    std::string Category;
    std::string Label;
    std::string LabelOff;
    std::string Description;
    std::string State;
    std::string Severity;
    std::string ValueLabel;
    std::optional<int64_t> Impact;
    // Converted and sorted by name in affectedOrigins; one invalid severity fails the whole
    // answer.
    wire::List<observationOriginDTO> AffectedOrigins;
    wire::List<ObservationTrace> RecentTraces;
    std::string URL;
};

inline auto wireFields(const observationDetailsDTO*) {
    using namespace wire;
    return std::tuple{field("type", &observationDetailsDTO::Type),
                      field("source", &observationDetailsDTO::Source),
                      field("category", &observationDetailsDTO::Category),
                      field("label", &observationDetailsDTO::Label),
                      field("label_off", &observationDetailsDTO::LabelOff),
                      field("description", &observationDetailsDTO::Description),
                      field("state", &observationDetailsDTO::State),
                      field("severity", &observationDetailsDTO::Severity),
                      field("value_label", &observationDetailsDTO::ValueLabel),
                      field("impact", &observationDetailsDTO::Impact, OmitAbsent),
                      field("affected_origins", &observationDetailsDTO::AffectedOrigins),
                      field("recent_traces", &observationDetailsDTO::RecentTraces),
                      field("app_link", &observationDetailsDTO::URL)};
}

// An empty Observation.Type in this answer counts as "did not contain observation details".
struct observationDetailsResponseDTO {
    observationDetailsDTO Observation;
    observationCriteriaDTO Criteria;
};

inline auto wireFields(const observationDetailsResponseDTO*) {
    using namespace wire;
    return std::tuple{field("observation", &observationDetailsResponseDTO::Observation),
                      field("criteria", &observationDetailsResponseDTO::Criteria)};
}

}  // namespace quillmar::backend
