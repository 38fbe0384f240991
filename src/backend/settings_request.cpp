/*
 * Exchanges a CLI token for the global settings. The token is POSTed to the backend's cli-settings
 * endpoint, and the answer is decoded onto settings that already carry the token and the endpoint.
 */
#include "backend/settings_request.h"

#include <fmt/format.h>

#include "backend/client.h"
#include "backend/url.h"

namespace quillmar::backend {

namespace {
struct settingsFailureDTO {
    std::string error;
    std::string msg;
};
inline auto wireFields(const settingsFailureDTO*) {
    return std::tuple{wire::field("error", &settingsFailureDTO::error), wire::field("msg", &settingsFailureDTO::msg)};
}
}  // namespace

Result<GlobalSettings> FetchGlobalSettings(const std::string& token, const std::string& endpoint) {
    GlobalSettings settings;
    settings.Token = token;
    settings.EndpointBase = endpoint;
    // The endpoint is checked before any request is built, so a bad base fails without network
    // traffic.
    if (auto status = url::checkEndpointBase(settings.Endpoint()); !status) return status.error();

    auto request = newBackendRequest(settings, "POST", settings.Endpoint() + "/apps/api/cli-settings");
    auto response = http::perform(request);
    if (!response) return response.error();

    if (response->status == 200) {
        if (auto status = wire::decodeInto(response->body, settings); !status) return status.error();
        return settings;
    }
    settingsFailureDTO failure;
    (void)wire::decodeInto(response->body, failure);
    if (!failure.error.empty())
        return Error{fmt::format("The settings request failed with status code {}: {}", response->status, failure.error)};
    if (!failure.msg.empty())
        return Error{fmt::format("The settings request failed with status code {}: {}", response->status, failure.msg)};
    return Error{fmt::format("The settings request failed with status code {}", response->status)};
}

}  // namespace quillmar::backend
