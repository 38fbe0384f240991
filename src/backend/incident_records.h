/*
 * Describes how incident JSON from the backend maps onto C++ records. Each wireFields overload
 * returns a tuple of wire::field entries, and each entry pairs a JSON key with a member that the
 * wire codec fills. The two response DTOs are what incidents.cpp decodes; it validates them and
 * then copies their contents into an IncidentList or returns the embedded Incident. IncidentList
 * has no wireFields overload and is only built by code. Incident::Project has no field entry, so
 * it is set after decoding and never read from JSON.
 */
#pragma once
// Monitoring incidents as the backend delivers them, and the list page the
// incident endpoints build from its answer.
#include <array>
#include <string_view>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "wire/codec.h"

namespace quillmar::backend {

// "open", "closed" or, as a list filter only, "all".
using IncidentStatus = std::string;
// The values of the status filter of a list.
inline constexpr std::array<std::string_view, 3> kIncidentStatusFilters{"open", "closed", "all"};

// A transaction an incident is tied to, held in Incident as an optional.
struct IncidentTransaction {
    int64_t ID = 0;
    std::string Identifier;
    std::string Name;
};

// The pointer argument only selects the overload and is never dereferenced, so a null pointer of
// this type is enough to call it.
inline auto wireFields(const IncidentTransaction*) {
    using namespace wire;
    return std::tuple{field("id", &IncidentTransaction::ID), field("identifier", &IncidentTransaction::Identifier),
                      field("name", &IncidentTransaction::Name)};
}

// One alert measurement; every value is preformatted by the backend.
struct IncidentAlert {
    wire::DeliveredTime Date;  // UTC, without zone
    std::string Severity;
    std::string Value;
    std::string Threshold;
};

inline auto wireFields(const IncidentAlert*) {
    using namespace wire;
    return std::tuple{field("date", &IncidentAlert::Date), field("severity", &IncidentAlert::Severity),
                      field("value", &IncidentAlert::Value), field("threshold", &IncidentAlert::Threshold)};
}

struct Incident {
    std::string Project;  // "organization/application" of the criteria; set for a single incident only
    int64_t ID = 0;
    std::string Type;
    std::string TypeLabel;
    std::string Title;
    IncidentStatus Status;
    wire::DeliveredTime StartDate;               // UTC, without zone
    std::optional<wire::DeliveredTime> EndDate;  // absent while the incident is ongoing
    wire::DeliveredTime LastUpdated;
    int64_t DurationSeconds = 0;
    std::string Threshold;
    std::string LastValue;
    std::string Environment;
    std::string Service;
    std::optional<IncidentTransaction> Transaction;
    wire::List<IncidentAlert> Alerts;
    // Decoded from the JSON key "app_link", as is the URL of incidentListResponseDTO.
    std::string URL;
};

inline auto wireFields(const Incident*) {
    using namespace wire;
    // Only end_date and transaction carry OmitAbsent, matching the two optional members. Project
    // has no entry, so decoding leaves it empty until FetchIncident fills it.
    return std::tuple{field("id", &Incident::ID),
                      field("type", &Incident::Type),
                      field("type_label", &Incident::TypeLabel),
                      field("title", &Incident::Title),
                      field("status", &Incident::Status),
                      field("start_date", &Incident::StartDate),
                      field("end_date", &Incident::EndDate, OmitAbsent),
                      field("last_updated", &Incident::LastUpdated),
                      field("duration_seconds", &Incident::DurationSeconds),
                      field("threshold", &Incident::Threshold),
                      field("last_value", &Incident::LastValue),
                      field("environment", &Incident::Environment),
                      field("service", &Incident::Service),
                      field("transaction", &Incident::Transaction, OmitAbsent),
                      field("alerts", &Incident::Alerts),
                      field("app_link", &Incident::URL)};
}

// FetchIncidents rejects this unless Page and TotalPages are at least 1 and TotalItems at least 0.
struct IncidentPagination {
    int64_t Page = 0;
    int64_t TotalPages = 0;
    int64_t TotalItems = 0;
};

inline auto wireFields(const IncidentPagination*) {
    using namespace wire;
    return std::tuple{field("page", &IncidentPagination::Page), field("total_pages", &IncidentPagination::TotalPages),
                      field("total_items", &IncidentPagination::TotalItems)};
}

// One page of incidents; the selection fields are the backend's echo.
struct IncidentList {
    // Built as Organization + "/" + Application from the echo, so "org" and "app" give "org/app".
    std::string Project;
    std::string Environment;
    std::string Service;
    IncidentStatus Status;
    // A plain vector, filled by copying from the DTO's wire::List.
    std::vector<Incident> Incidents;
    IncidentPagination Pagination;
    std::string URL;  // the incident screen
};

// The backend's echo of the selection it applied.
struct incidentCriteriaDTO {
    // Organization and Application are joined into a project name. FetchIncident treats either one
    // being empty as a response without criteria.
    std::string Organization;
    std::string Application;
    std::string Environment;
    std::string Service;
    std::string Status;
    int64_t Page = 0;
};

inline auto wireFields(const incidentCriteriaDTO*) {
    using namespace wire;
    return std::tuple{field("organization", &incidentCriteriaDTO::Organization),
                      field("application", &incidentCriteriaDTO::Application),
                      field("environment", &incidentCriteriaDTO::Environment),
                      field("service", &incidentCriteriaDTO::Service), field("status", &incidentCriteriaDTO::Status),
                      field("page", &incidentCriteriaDTO::Page)};
}

// The decoding target of the list call; its members are checked before anything is copied into
// IncidentList.
struct incidentListResponseDTO {
    wire::List<Incident> Incidents;
    incidentCriteriaDTO Criteria;
    IncidentPagination Pagination;
    std::string URL;
};

inline auto wireFields(const incidentListResponseDTO*) {
    using namespace wire;
    return std::tuple{field("incidents", &incidentListResponseDTO::Incidents),
                      field("criteria", &incidentListResponseDTO::Criteria),
                      field("pagination", &incidentListResponseDTO::Pagination),
                      field("app_link", &incidentListResponseDTO::URL)};
}

struct incidentDetailsResponseDTO {
    // The type is qualified because a member named Incident with the unqualified type Incident
    // would change what that name means inside the struct, which C++ does not allow.
    quillmar::backend::Incident Incident;
    incidentCriteriaDTO Criteria;
};

inline auto wireFields(const incidentDetailsResponseDTO*) {
    using namespace wire;
    return std::tuple{field("incident", &incidentDetailsResponseDTO::Incident),
                      field("criteria", &incidentDetailsResponseDTO::Criteria)};
}

}  // namespace quillmar::backend
