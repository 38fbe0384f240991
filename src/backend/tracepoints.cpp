/*
 * Calls the tracepoint endpoints and refuses answers that do not match what was asked.
 * FetchTracepoints builds the list query from a TracepointQuery and fetches it. It then checks
 * that the backend echoed the same filters and a sane pagination, validates each tracepoint and
 * stamps it with an "org/app" project name taken from the response criteria. FetchTracepoint does
 * the same for a single tracepoint. AddTracepoint checks the endpoint base, puts the rule's
 * transaction, service and environment in the query string and the rule itself in a JSON body, and
 * decodeAddTracepointAnswer decides success from both the HTTP status and the body's own status.
 */
#include "backend/tracepoints.h"

#include <fmt/format.h>

#include "backend/client.h"
#include "backend/url.h"
#include "term/quote.h"
#include "util/strings.h"

namespace quillmar::backend {

namespace {

const Error kMissingDetails{"Tracepoint response did not contain tracepoint details"};

// Organization and application must both be non-empty, since the project name "org/app" is built
// from them afterwards.
bool hasCriteria(const tracepointCriteriaDTO& criteria) {
    return !criteria.Organization.empty() && !criteria.Application.empty();
}

std::map<std::string, std::string> listQuery(const TracepointQuery& asked) {
    // The page is always sent, and other filters only when set, so a default query sends just
    // page=1. The map keeps keys sorted, e.g. env, page, s.
    std::map<std::string, std::string> query{{"page", std::to_string(asked.Page)}};
    if (asked.CallgraphsOnly) query["callgraphs_only"] = "1";
    if (!asked.Environment.empty()) query["env"] = asked.Environment;
    if (!asked.Service.empty()) query["s"] = asked.Service;
    // 0 means every transaction and is left out; negative IDs are refused in FetchTracepoints
    // before this is reached.
    if (asked.TransactionID > 0) query["transaction_id"] = std::to_string(asked.TransactionID);
    return query;
}

Status checkListEcho(const tracepointListResponseDTO& response, const TracepointQuery& asked) {
    const tracepointCriteriaDTO& criteria = response.Criteria;
    if (!hasCriteria(criteria)) return Error{"Tracepoints response did not contain criteria"};
    // A given service or environment must come back unchanged; a different echo is reported as
    // that resource not found instead of listing another one's tracepoints.
    if (!asked.Service.empty() && criteria.Service != asked.Service) return serviceNotFoundError();
    if (!asked.Environment.empty() && criteria.Environment != asked.Environment) return environmentNotFoundError();
    if (asked.TransactionID > 0 && criteria.TransactionID != asked.TransactionID) return notFoundError("Transaction");
    if (criteria.CallgraphsOnly != asked.CallgraphsOnly)
        return Error{"Tracepoints response did not contain the requested callgraph filter"};
    const TracepointPagination& pagination = response.Pagination;
    // The page must be the one asked for. TotalPages must be at least 1 even for an empty list,
    // and TotalItems may be 0 but not negative.
    if (pagination.Page != asked.Page || pagination.TotalPages <= 0 || pagination.TotalItems < 0)
        return Error{"Tracepoints response contained invalid pagination"};
    return success();
}

std::string addTracepointURL(const GlobalSettings& settings, const Application& application,
                             const AddTracepointRequest& body) {
    // Organization and name are path-escaped and the query values form-encoded, so a "/" or "&" in
    // any of them cannot change the path or add a parameter.
    return fmt::format("{}/apps/api/{}/{}/tracepoint-rule?transaction={}&s={}&env={}", settings.Endpoint(),
                       url::escapePathSegment(application.Organization), url::escapePathSegment(application.Name),
                       url::formEncode(body.Transaction), url::formEncode(body.Service),
                       url::formEncode(body.Environment));
}

// The backend answers every rule request with a JSON object carrying its own
// status. Anything else (a proxy's or server's error page, an empty answer)
// says nothing about the rule, so it must not count as created.
Result<AddTraceBoostResponse> decodeAddTracepointAnswer(const http::Response& answer) {
    AddTraceBoostResponse response;
    // Decoding is tried whatever the HTTP status, because an error answer may still carry the
    // backend's message.
    const bool decoded = static_cast<bool>(wire::decodeInto(answer.body, response));
    // A body status of 400 or more fails the request even when the HTTP status is 200.
    if (decoded && response.Status >= 400) return Error{response.ErrorMessage};
    if (answer.status >= 400) {
        if (decoded && !response.ErrorMessage.empty()) return Error{response.ErrorMessage};
        return Error{fmt::format("Tracepoint rule request failed with status code {}", answer.status)};
    }
    // Reached only with an HTTP status below 400. Without a decoded body, Status and ErrorMessage
    // keep their defaults and the rule would look created.
    if (!decoded) return Error{"Tracepoint rule response was not valid JSON"};
    return response;
}

}  // namespace

Status validateTracepoint(const Tracepoint& tracepoint) {
    if (tracepoint.ID <= 0 || tracepoint.Transaction.ID <= 0) return kMissingDetails;
    const std::string& status = tracepoint.Status;
    // Only these four status strings pass; the status is quoted in the error so an empty or odd
    // value shows plainly.
    if (status != "active" && status != "invalid" && status != "resolved" && status != "completed")
        return Error{"invalid tracepoint status in response: " + term::goQuote(status)};
    return success();
}

Result<TracepointList> FetchTracepoints(const GlobalSettings& settings, const Application& application,
                                        const TracepointQuery& query) {
    // Checked before any request is built: pages start at 1, and TransactionID 0 means no
    // transaction filter.
    if (query.Page <= 0) return Error{"tracepoint page must be a positive integer"};
    if (query.TransactionID < 0) return Error{"tracepoint transaction ID must be a positive integer"};

    auto request = newApplicationRequest(settings, "tracepoints", application);
    if (!request) return request.error();
    addQuery(*request, listQuery(query));

    tracepointListResponseDTO response;
    if (auto fetched = fetchJSON(*request, response, "Tracepoints"); !fetched) return fetched.error();
    // The echo check runs before the tracepoints are validated, so a mismatched filter is reported
    // first even if entries are bad too.
    if (auto echoed = checkListEcho(response, query); !echoed) return echoed.error();

    TracepointList list;
    list.Project = response.Criteria.Organization + "/" + response.Criteria.Application;
    for (auto& tracepoint : response.Tracepoints) {
        // One invalid tracepoint fails the whole page; it is not skipped.
        if (auto valid = validateTracepoint(tracepoint); !valid) return valid.error();
        // Each entry is stamped before the vector is moved out below, e.g. Organization "team" and
        // Application "web" give "team/web".
        tracepoint.Project = list.Project;
    }
    list.Environment = response.Criteria.Environment;
    list.Service = response.Criteria.Service;
    list.Tracepoints = std::move(response.Tracepoints);
    list.Pagination = response.Pagination;
    list.URL = std::move(response.URL);
    return list;
}

Result<Tracepoint> FetchTracepoint(const GlobalSettings& settings, const Application& application,
                                   const std::string& id) {
    // Only an empty or all-blank ID is refused. The ID is sent untrimmed, escaped as one path
    // segment, so a "/" in it becomes %2F.
    if (trimSpace(id).empty()) return Error{"tracepoint ID must not be empty"};

    auto request = newApplicationRequest(settings, "tracepoints/" + url::escapePathSegment(id), application);
    if (!request) return request.error();
    tracepointDetailsResponseDTO response;
    if (auto fetched = fetchJSON(*request, response, "Tracepoint"); !fetched) return fetched.error();

    if (!hasCriteria(response.Criteria)) return Error{"Tracepoint response did not contain criteria"};
    if (auto valid = validateTracepoint(response.Details); !valid) return valid.error();
    response.Details.Project = response.Criteria.Organization + "/" + response.Criteria.Application;
    return std::move(response.Details);
}

Result<AddTraceBoostResponse> AddTracepoint(const GlobalSettings& settings, const Application& application,
                                            const AddTracepointRequest& body) {
    // The rule URL is formatted directly onto the endpoint text, so the base is checked first for
    // an http(s) scheme, a host, and no credentials, query or fragment.
    if (auto usable = url::checkEndpointBase(settings.Endpoint()); !usable) return usable.error();
    // A copy, so that setPresent below leaves the caller's request untouched.
    AddTracepointRequest sent = body;
    sent.Annotations.setPresent();  // [] and {} rather than null when empty
    sent.NotificationIntegrations.setPresent();

    auto request = newBackendRequest(settings, "POST", addTracepointURL(settings, application, sent));
    request.headers.emplace_back("Content-Type", "application/json");
    // The same copy that supplied the URL's query values is sent as the body.
    request.body = wire::encode(sent) + "\n";

    auto answer = http::perform(request);
    if (!answer) return answer.error();
    return decodeAddTracepointAnswer(*answer);
}

}  // namespace quillmar::backend
