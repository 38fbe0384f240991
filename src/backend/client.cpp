/*
 * Builds the HTTP requests for the backend and turns their answers into bodies or errors.
 * applicationURL gives the project-scoped URL that newApplicationRequest wraps, after checking the
 * endpoint base, in a GET from newBackendRequest. fetchBody sends a request and maps its status to
 * an error. checkCriteriaEcho compares what the backend says it selected with what was asked for.
 */
#include "backend/client.h"

#include <fmt/format.h>

#include "backend/url.h"
#include "util/strings.h"

namespace quillmar::backend {

std::string applicationURL(const GlobalSettings& settings, const Application& application, const std::string& path) {
    return settings.Endpoint() + "/apps/api/" + url::escapePathSegment(application.Organization) + "/" +
           url::escapePathSegment(application.Name) + "/" + path;
}

Result<http::Request> newApplicationRequest(const GlobalSettings& settings, const std::string& path,
                                            const Application& application) {
    // The base is checked before any URL is built, so a malformed endpoint returns the check's own
    // error instead of a request to a broken URL.
    if (auto status = url::checkEndpointBase(settings.Endpoint()); !status) return status.error();
    return newBackendRequest(settings, "GET", applicationURL(settings, application, path));
}

void addQuery(http::Request& request, const std::map<std::string, std::string>& query) {
    if (query.empty()) return;
    // The separator depends on any '?' already in the URL: "…/events?page=2" with {limit: 5}
    // becomes "…/events?page=2&limit=5", while a URL without a query gets '?' first.
    request.url += contains(request.url, "?") ? "&" : "?";
    request.url += url::encodeQuery(query);
}

http::Request newBackendRequest(const GlobalSettings& settings, std::string method, std::string url) {
    http::Request request;
    request.method = std::move(method);
    request.url = std::move(url);
    // The header is added unconditionally, even when the token is empty.
    request.headers.emplace_back("Authorization", "Bearer " + settings.Token);
    // Hosts on the local network are reached directly, never through a proxy
    // configured for the internet.
    request.directConnection = contains(settings.Endpoint(), ".local");
    return request;
}

// The subject becomes both the start of the message and the error's third member.
Error notFoundError(const std::string& subject) { return Error{subject + " not found", ErrorKind::NotFound, subject}; }

Error serviceNotFoundError() { return Error{"Service not found", ErrorKind::ServiceNotFound, "Service"}; }

Error environmentNotFoundError() {
    return Error{"Environment not found", ErrorKind::EnvironmentNotFound, "Environment"};
}

Result<std::string> fetchBody(const http::Request& request, const std::string& label) {
    auto response = http::perform(request);
    // A transport failure is passed on unchanged, before any status is looked at.
    if (!response) return response.error();
    if (response->status == 404) return notFoundError(label);
    // 404 is tested first; every other status but 200, 204 included, becomes an HttpStatus error
    // carrying the code.
    if (response->status != 200)
        return Error{fmt::format("{} request failed with status code {}", label, response->status),
                     ErrorKind::HttpStatus};
    return std::move(response->body);
}

Status checkCriteriaEcho(const CriteriaEcho& echo, const std::string& resource, const std::string& requestedService,
                         const std::string& requestedEnvironment) {
    // A missing organization or application is a Decode error and stops the check before the
    // service and environment comparisons.
    if (echo.organization.empty() || echo.application.empty())
        return Error{resource + " response did not contain criteria", ErrorKind::Decode};
    if (!requestedService.empty() && echo.service != requestedService)
        return serviceNotFoundError();
    if (!requestedEnvironment.empty() && echo.environment != requestedEnvironment)
        return environmentNotFoundError();
    return success();
}

}  // namespace quillmar::backend
