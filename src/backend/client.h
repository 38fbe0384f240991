#pragma once
// Project-scoped backend requests, the JSON fetch with its status handling,
// and the check of the backend's "criteria" echo.
#include <map>
#include <string>

#include "backend/http_client.h"
#include "backend/settings.h"
#include "util/result.h"
#include "wire/codec.h"

namespace quillmar::backend {

// endpoint + "/apps/api/" + organization + "/" + project + "/" + path, with
// organization and project escaped as path segments.
std::string applicationURL(const GlobalSettings& settings, const Application& application, const std::string& path);

// A GET request for the project-scoped URL carrying the Authorization header;
// fails when the endpoint base does not parse.
Result<http::Request> newApplicationRequest(const GlobalSettings& settings, const std::string& path,
                                            const Application& application);

// Appends a form-encoded query (keys sorted) to the request's URL.
void addQuery(http::Request& request, const std::map<std::string, std::string>& query);

// A request to the backend: the token as bearer credential, and no proxy
// from the environment when the endpoint base contains ".local".
http::Request newBackendRequest(const GlobalSettings& settings, std::string method, std::string url);

// The errors of missing resources, with their fixed texts: "<subject> not
// found", "Service not found", "Environment not found".
Error notFoundError(const std::string& subject);
Error serviceNotFoundError();
Error environmentNotFoundError();

// Sends the request. 404 gives "<label> not found"; other non-200 statuses
// "<label> request failed with status code <n>"; 200 gives the body.
Result<std::string> fetchBody(const http::Request& request, const std::string& label);

template <class T>
Status fetchJSON(const http::Request& request, T& target, const std::string& label) {
    auto body = fetchBody(request, label);
    if (!body) return body.error();
    auto decoded = wire::decodeBodyInto(std::move(*body), target);
    if (!decoded) return Error{decoded.errorText(), ErrorKind::Decode};
    return decoded;
}

// What the backend echoes of the selection it made.
struct CriteriaEcho {
    std::string organization;
    std::string application;
    std::string environment;
    std::string service;
};

// The echo part of a family's criteria record: any record with Organization,
// Application, Environment and Service members.
template <class Criteria>
CriteriaEcho echoOf(const Criteria& criteria) {
    return {criteria.Organization, criteria.Application, criteria.Environment, criteria.Service};
}

// Checks the echo in order: organization and application present
// ("<resource> response did not contain criteria"), the requested service
// ("Service not found") and environment ("Environment not found"). Empty
// requested values are not checked.
Status checkCriteriaEcho(const CriteriaEcho& echo, const std::string& resource, const std::string& requestedService,
                         const std::string& requestedEnvironment);

}  // namespace quillmar::backend
