/*
 * Reads observations through the backend client. Each fetch builds a request with an optional
 * service and environment, decodes the JSON answer into a DTO and checks that the echoed criteria
 * match the selection. It then validates the enum-like strings and copies everything into the
 * public records. Validation failures return errors with fixed texts before any record is built.
 */
#include "backend/observations.h"

#include <algorithm>
#include <map>

#include "backend/client.h"
#include "backend/observation_order.h"
#include "backend/url.h"
#include "term/quote.h"
#include "util/strings.h"

namespace quillmar::backend {

namespace {

// Leaves out empty values, so service "api" with an empty environment gives only {s: api} and the
// backend picks the environment.
std::map<std::string, std::string> selectionQuery(const std::string& service, const std::string& environment) {
    std::map<std::string, std::string> query;
    if (!service.empty()) query["s"] = service;
    if (!environment.empty()) query["env"] = environment;
    return query;
}

// The first origin with an invalid severity aborts the whole conversion, and the error names that
// origin.
Result<std::vector<ObservationOrigin>> affectedOrigins(const wire::List<observationOriginDTO>& received) {
    std::vector<ObservationOrigin> origins;
    for (const auto& origin : received) {
        if (auto severity = validateObservationSeverity(origin.Severity); !severity)
            return Error{"invalid severity for observation origin " + term::goQuote(origin.Name) + ": " +
                         severity.errorText()};
        origins.push_back({origin.Name, origin.Value, origin.Severity, origin.LastSeen});
    }
    // Sorts bytewise by name; origins with the same name keep their received order.
    std::stable_sort(origins.begin(), origins.end(),
                     [](const ObservationOrigin& a, const ObservationOrigin& b) { return a.Name < b.Name; });
    return origins;
}

}  // namespace

// The empty status fails here. FetchObservations replaces it with "open" before calling this.
Status validateObservationStatus(const ObservationStatus& status) {
    if (std::find(kObservationStatusFilters.begin(), kObservationStatusFilters.end(), status) !=
        kObservationStatusFilters.end())
        return success();
    return Error{"observation status must be one of open, ignored, or all"};
}

Status validateObservationState(const ObservationState& state) {
    if (state == "active" || state == "ignored" || state == "unknown" || state == "ok") return success();
    return Error{"invalid observation state in response: " + term::goQuote(state)};
}

Status validateObservationSeverity(const ObservationSeverity& severity) {
    // Empty is valid, since list entries and origins may carry no severity.
    if (severity.empty() || severity == "error" || severity == "warning") return success();
    return Error{"invalid observation severity in response: " + term::goQuote(severity)};
}

// Compares exact strings, so a list with "error", "warning" and "" severities gives Errors 1 and
// Warnings 1.
ObservationCounts Counts(const ObservationList& list) {
    ObservationCounts counts;
    for (const auto& observation : list.Observations) {
        if (observation.Severity == "error") ++counts.Errors;
        if (observation.Severity == "warning") ++counts.Warnings;
    }
    return counts;
}

Result<ObservationList> FetchObservations(const GlobalSettings& settings, const Application& application,
                                          const ObservationQuery& asked) {
    // Defaulting happens before validation, so an empty status means "open" and is never rejected.
    ObservationStatus status = asked.Status.empty() ? ObservationStatus("open") : asked.Status;
    if (auto valid = validateObservationStatus(status); !valid) return valid.error();
    const std::string& service = asked.Service;
    const std::string& environment = asked.Environment;

    auto request = newApplicationRequest(settings, "observations", application);
    if (!request) return request.error();
    auto query = selectionQuery(service, environment);
    // The status is always sent, unlike service and environment.
    query["status"] = status;
    addQuery(*request, query);

    observationListResponseDTO response;
    if (auto fetched = fetchJSON(*request, response, "Observations"); !fetched) return fetched.error();

    const auto& criteria = response.Criteria;
    // The echo check runs before the echoed status is validated, so a selection mismatch is
    // reported first.
    if (auto echo = checkCriteriaEcho(echoOf(criteria), "Observations", service, environment); !echo)
        return echo.error();
    // A bad echoed status gets its own message, distinct from the one for bad input.
    if (!validateObservationStatus(criteria.Status))
        return Error{"invalid observation status in response: " + term::goQuote(criteria.Status)};

    ObservationList list;
    list.Project = criteria.Organization + "/" + criteria.Application;
    list.Environment = criteria.Environment;
    list.Service = criteria.Service;
    list.Status = criteria.Status;
    list.URL = response.URL;
    // Entries are copied, then put into display order.
    list.Observations.assign(response.Observations.begin(), response.Observations.end());
    sortObservationsForDisplay(list.Observations);
    return list;
}

Result<ObservationDetails> FetchObservation(const GlobalSettings& settings, const Application& application,
                                            const std::string& id, const std::string& service,
                                            const std::string& environment) {
    // A blank or whitespace-only ID is rejected before any request. A valid ID is sent untrimmed.
    if (trimSpace(id).empty()) return Error{"observation ID must not be empty"};

    // Escaping keeps a "/" or "?" in the ID inside the single path segment.
    auto request = newApplicationRequest(settings, "observations/" + url::escapePathSegment(id), application);
    if (!request) return request.error();
    addQuery(*request, selectionQuery(service, environment));

    observationDetailsResponseDTO response;
    if (auto fetched = fetchJSON(*request, response, "Observation"); !fetched) return fetched.error();

    const auto& criteria = response.Criteria;
    if (auto echo = checkCriteriaEcho(echoOf(criteria), "Observation", service, environment); !echo)
        return echo.error();
    auto& observation = response.Observation;
    if (observation.Type.empty()) return Error{"Observation response did not contain observation details"};
    if (auto state = validateObservationState(observation.State); !state) return state.error();
    if (auto severity = validateObservationSeverity(observation.Severity); !severity) return severity.error();
    // Origins are converted last, after State and Severity of the observation itself pass.
    auto origins = affectedOrigins(observation.AffectedOrigins);
    if (!origins) return origins.error();

    ObservationDetails details;
    details.Project = criteria.Organization + "/" + criteria.Application;
    details.Environment = criteria.Environment;
    details.Service = criteria.Service;
    details.Type = observation.Type;
    details.Source = observation.Source;
    details.Category = observation.Category;
    details.Label = observation.Label;
    details.LabelOff = observation.LabelOff;
    details.Description = observation.Description;
    details.State = observation.State;
    details.Severity = observation.Severity;
    details.ValueLabel = observation.ValueLabel;
    details.Impact = observation.Impact;
    details.AffectedOrigins = std::move(*origins);
    details.RecentTraces.assign(observation.RecentTraces.begin(), observation.RecentTraces.end());
    details.URL = observation.URL;
    return details;
}

}  // namespace quillmar::backend
