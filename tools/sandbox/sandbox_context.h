#pragma once
// What every route family of the sandbox shares: the sample data, the token
// clients must present, the sandbox's own base URL and its clock.
#include <ctime>
#include <memory>
#include <string>

#include "dataset.h"
#include "trace_store.h"
#include "world_state.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace quillmar::sandbox {

inline constexpr const char* kDefaultDemoToken = "demo-token";

struct SandboxContext {
    Dataset dataset;
    std::string token = kDefaultDemoToken;
    // "http://127.0.0.1:PORT"; when empty it is taken from the request's Host header.
    std::string baseUrl;
    // The sandbox's "now", fixed when it starts (or given), so that no time
    // moves between two requests.
    std::time_t fixedNow = 0;
    std::shared_ptr<TraceStore> traces = std::make_shared<TraceStore>();
    std::shared_ptr<WorldState> state = std::make_shared<WorldState>();

    std::string baseUrlFor(const httplib::Request& request) const;
    // The minute of fixedNow: every sample time is derived from it.
    std::time_t now() const;
    // "<base>/o/<organization>/<project>": the project in the web application.
    std::string projectLink(const httplib::Request& request, const SampleApp& app) const;
};

// Answers 401 {"error":"Invalid token"} and returns false unless the request
// carries "Authorization: Bearer <token>".
bool requireToken(const SandboxContext& context, const httplib::Request& request, httplib::Response& response);

// The organization and application at the start of every project route.
inline constexpr const char* kProjectPrefix = R"(/apps/api/([^/]+)/([^/]+))";

// The service and environment a list shows when the request names none.
inline constexpr const char* kDefaultService = "web";
inline constexpr const char* kDefaultEnvironment = "production";

// Whether a project route is for acme/shop, the sample project with data.
bool isShop(const httplib::Request& request);

// The sample project a project route names; answers 404 {"error":"Project
// not found"} and returns null when there is none.
const SampleApp* appOf(const SandboxContext& context, const httplib::Request& request, httplib::Response& response);

// A query parameter, or the fallback when it is absent or empty.
std::string paramOr(const httplib::Request& request, const char* key, const std::string& fallback);

}  // namespace quillmar::sandbox
