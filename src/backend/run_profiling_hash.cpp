/*
 * Asks the backend for a profiling hash for one configured project and turns the response status
 * into either the decoded hash or an error message that names the project.
 */
#include "backend/run_profiling_hash.h"

#include "backend/client.h"
#include "backend/http_client.h"

namespace quillmar::backend {

namespace {
struct deniedDTO {
    std::string message;
};

inline auto wireFields(const deniedDTO*) { return std::tuple{wire::field("message", &deniedDTO::message)}; }
}  // namespace

Result<ProfilingHash> RequestProfilingHash(const GlobalSettings& settings, const std::string& projectName) {
    auto app = settings.Applications.find(projectName);
    if (app == settings.Applications.end()) return Error{"No application '" + projectName + "' found."};

    auto request = newApplicationRequest(settings, "cli-profiling-hash", app->second);
    if (!request) return request.error();
    request->method = "POST";
    auto response = http::perform(*request);
    if (!response) return response.error();

    if (response->status == 200) return wire::decode<ProfilingHash>(response->body);
    // 429 means the backend refused; its JSON message is appended when the body decodes, otherwise
    // only the generic sentence is returned.
    if (response->status == 429) {
        std::string denied = "Profiling request was denied for '" + projectName + "'.";
        auto reason = wire::decode<deniedDTO>(response->body);
        if (reason) return Error{denied + " " + reason->message};
        return Error{denied};
    }
    // Every other status, including redirects and server errors, gets this same message without
    // the status code.
    return Error{"Could not reach backend to generate profiling hash for '" + projectName + "'."};
}

}  // namespace quillmar::backend
