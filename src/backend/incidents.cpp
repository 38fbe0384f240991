/*
 * Fetches incidents from the backend and checks the answer before handing it on. Each call
 * validates its arguments, builds an application request and decodes the JSON into the DTOs of
 * incident_records.h. It then rejects answers whose status, pagination or criteria are out of
 * range, and only after that fills the returned record. Every failed step returns its error at
 * once, so no partially filled result is returned.
 */
#include <algorithm>

#include "backend/incidents.h"

#include "backend/client.h"
#include "backend/url.h"
#include "term/quote.h"
#include "util/strings.h"

namespace quillmar::backend {

namespace {

// Records may only be open or closed; "all" is valid as a filter but not on an incident.
bool isIncidentRecordStatus(const std::string& status) { return status == "open" || status == "closed"; }

Error invalidStatusInResponse(const std::string& status) {
    return Error{"invalid incident status in response: " + term::goQuote(status)};
}

// A reply of page 2, 3 total pages and 45 items passes, while all zeros fails.
bool isValidPagination(const IncidentPagination& pagination) {
    // An empty list still reports one page.
    return pagination.Page >= 1 && pagination.TotalPages >= 1 && pagination.TotalItems >= 0;
}

}  // namespace

bool isIncidentStatusFilter(const std::string& status) {
    return std::find(kIncidentStatusFilters.begin(), kIncidentStatusFilters.end(), status) != kIncidentStatusFilters.end();
}

Result<IncidentList> FetchIncidents(const GlobalSettings& settings, const Application& application,
                                    const IncidentQuery& query) {
    // An empty status becomes "open" before validation, so "" is accepted. "Open" is rejected,
    // because the comparison is exact.
    IncidentStatus status = query.Status.empty() ? IncidentStatus("open") : query.Status;
    if (!isIncidentStatusFilter(status)) return Error{"incident status must be one of open, closed, or all"};
    // Page 0 fails here too; unlike FetchIssues, 0 is not read as the first page.
    if (query.Page < 1) return Error{"incident page must be a positive integer"};

    auto request = newApplicationRequest(settings, "incidents", application);
    if (!request) return request.error();
    // status and page are always sent; s and env are sent only when set.
    std::map<std::string, std::string> parameters{{"status", status}, {"page", std::to_string(query.Page)}};
    if (!query.Service.empty()) parameters["s"] = query.Service;
    if (!query.Environment.empty()) parameters["env"] = query.Environment;
    addQuery(*request, parameters);

    incidentListResponseDTO response;
    if (auto fetched = fetchJSON(*request, response, "Incidents"); !fetched) return fetched.error();

    const auto& criteria = response.Criteria;
    // The echo is compared with what was asked for before anything else in the response is
    // checked.
    if (auto echo = checkCriteriaEcho(echoOf(criteria), "Incidents", query.Service, query.Environment); !echo)
        return echo.error();
    // The echoed status may be "all", while each incident below must be open or closed.
    if (!isIncidentStatusFilter(criteria.Status)) return invalidStatusInResponse(criteria.Status);
    if (!isValidPagination(response.Pagination)) return Error{"Incidents response contained invalid pagination"};
    for (const auto& incident : response.Incidents)
        if (!isIncidentRecordStatus(incident.Status)) return invalidStatusInResponse(incident.Status);

    IncidentList list;
    list.Project = criteria.Organization + "/" + criteria.Application;
    list.Environment = criteria.Environment;
    list.Service = criteria.Service;
    list.Status = criteria.Status;
    list.Incidents.assign(response.Incidents.begin(), response.Incidents.end());
    list.Pagination = response.Pagination;
    list.URL = response.URL;
    return list;
}

Result<Incident> FetchIncident(const GlobalSettings& settings, const Application& application, const std::string& id) {
    // A whitespace-only id fails, but the id that is sent is the untrimmed one, passed through
    // url::escapePathSegment.
    if (trimSpace(id).empty()) return Error{"incident ID must not be empty"};

    auto request = newApplicationRequest(settings, "incidents/" + url::escapePathSegment(id), application);
    if (!request) return request.error();

    incidentDetailsResponseDTO response;
    if (auto fetched = fetchJSON(*request, response, "Incident"); !fetched) return fetched.error();

    const auto& criteria = response.Criteria;
    if (criteria.Organization.empty() || criteria.Application.empty())
        return Error{"Incident response did not contain criteria"};
    Incident incident = std::move(response.Incident);
    // An ID below 1, such as the zero default, counts as no incident.
    if (incident.ID < 1) return Error{"Incident response did not contain incident details"};
    if (!isIncidentRecordStatus(incident.Status)) return invalidStatusInResponse(incident.Status);
    // Project is filled only here; incidents in a list keep it empty.
    incident.Project = criteria.Organization + "/" + criteria.Application;
    return incident;
}

}  // namespace quillmar::backend
