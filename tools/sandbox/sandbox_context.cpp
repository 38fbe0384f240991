/*
 * Helpers shared by the route handlers: the base URL and clock of the context, plus the token
 * check, project lookup and query-parameter defaulting.
 */
#include "sandbox_context.h"

#include <httplib.h>

#include "json_response.h"

namespace quillmar::sandbox {

std::string SandboxContext::baseUrlFor(const httplib::Request& request) const {
    if (!baseUrl.empty()) return baseUrl;
    return "http://" + request.get_header_value("Host");
}

std::time_t SandboxContext::now() const {
    // Rounds down to the whole minute: 125 gives 120.
    return fixedNow - fixedNow % 60;
}

std::string SandboxContext::projectLink(const httplib::Request& request, const SampleApp& app) const {
    return baseUrlFor(request) + "/o/" + app.projectName();
}

bool requireToken(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    // An exact, case-sensitive comparison with no trimming of the header value.
    if (request.get_header_value("Authorization") == "Bearer " + context.token) return true;
    sendJson(response, 401, {{"error", "Invalid token"}});
    return false;
}

// Capture groups 1 and 2 come from kProjectPrefix, so this is only meaningful on routes built with
// that prefix.
bool isShop(const httplib::Request& request) { return request.matches[1] == "acme" && request.matches[2] == "shop"; }

const SampleApp* appOf(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    const SampleApp* app = context.dataset.findApp(request.matches[1].str(), request.matches[2].str());
    if (app == nullptr) sendJson(response, 404, {{"error", "Project not found"}});
    return app;
}

std::string paramOr(const httplib::Request& request, const char* key, const std::string& fallback) {
    std::string value = request.get_param_value(key);
    // An absent parameter and an empty one both give the fallback.
    return value.empty() ? fallback : value;
}

}  // namespace quillmar::sandbox
