#include "sandbox_context.h"

#include <httplib.h>

#include "json_response.h"

namespace quillmar::sandbox {

std::string SandboxContext::baseUrlFor(const httplib::Request& request) const {
    if (!baseUrl.empty()) return baseUrl;
    return "http://" + request.get_header_value("Host");
}

std::time_t SandboxContext::now() const {
    const std::time_t current = fixedNow != 0 ? fixedNow : std::time(nullptr);
    return current - current % 60;
}

std::string SandboxContext::projectLink(const httplib::Request& request, const SampleApp& app) const {
    return baseUrlFor(request) + "/o/" + app.projectName();
}

bool requireToken(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (request.get_header_value("Authorization") == "Bearer " + context.token) return true;
    sendJson(response, 401, {{"error", "Invalid token"}});
    return false;
}

}  // namespace quillmar::sandbox
