/*
 * Registers the settings endpoint, which returns the token, every sample app keyed by project
 * name, and the endpoint clients should call.
 */
#include "settings_routes.h"

#include <httplib.h>

#include "json_response.h"
#include "sandbox_context.h"

namespace quillmar::sandbox {

namespace {

nlohmann::json appJson(const SampleApp& app) {
    nlohmann::json json = {
        {"organization", app.organization},
        {"name", app.name},
        {"availableHosts", app.availableHosts},
        {"signature", app.signature},
    };
    // The key is only present for apps that have the feature; it is never sent as false.
    if (app.hasAiAgentsFeature) json["hasAiAgentsFeature"] = true;
    return json;
}

}  // namespace

void registerSettingsRoutes(httplib::Server& server, const SandboxContext& context) {
    server.Post("/apps/api/cli-settings", [&context](const httplib::Request& request, httplib::Response& response) {
        if (!requireToken(context, request, response)) return;
        nlohmann::json apps = nlohmann::json::object();
        // Keyed by projectName, so two apps with the same project name would leave only the last
        // one.
        for (const auto& app : context.dataset.apps) apps[app.projectName()] = appJson(app);
        // The endpoint uses the same base as projectLink, either the configured one or the
        // request's Host.
        sendJson(response, 200, {{"token", context.token}, {"apps", apps}, {"endpoint", context.baseUrlFor(request)}});
    });
}

}  // namespace quillmar::sandbox
