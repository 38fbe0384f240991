/*
 * Builds the sandbox around a caller's server. It fills the shared SandboxContext from the
 * options, attaches the request recorder, and has each route family register its handlers against
 * that context.
 */
#include "sandbox.h"

#include <httplib.h>

#include "events_routes.h"
#include "incidents_routes.h"
#include "issues_routes.h"
#include "observations_routes.h"
#include "performance_routes.h"
#include "profiling_routes.h"
#include "settings_routes.h"
#include "traces_routes.h"
#include "tracepoints_routes.h"
#include "web_pages.h"

namespace quillmar::sandbox {

Sandbox::Sandbox(httplib::Server& server, SandboxOptions options) {
    context_.dataset = sampleDataset();
    context_.token = std::move(options.token);
    context_.baseUrl = std::move(options.baseUrl);
    // A fixedNow of 0 takes the current time once, so the clock does not move during the sandbox's
    // life.
    context_.fixedNow = options.fixedNow != 0 ? options.fixedNow : std::time(nullptr);
    // A null state keeps the WorldState the context already creates.
    if (options.state) context_.state = std::move(options.state);
    recorder_.attach(server);
    // Handlers capture context_ by reference, which is why Sandbox is not copyable and must
    // outlive the serving server.
    registerSettingsRoutes(server, context_);
    registerIncidentRoutes(server, context_);
    registerObservationRoutes(server, context_);
    registerEventsRoutes(server, context_);
    registerProfilingRoutes(server, context_);
    registerTracesRoutes(server, context_);
    registerIssuesRoutes(server, context_);
    registerTracepointsRoutes(server, context_);
    registerPerformanceRoutes(server, context_);
    registerWebPages(server, context_);
}

}  // namespace quillmar::sandbox
