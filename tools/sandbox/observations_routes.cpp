/*
 * Serves the list and detail views of a project's observations from fixed sample data; only the
 * shop project has any, spread over its web and worker services. Each request first passes the
 * token and project checks. It then resolves the service and environment from the query, falling
 * back to defaults, and builds the entries fresh from the sandbox clock, so their dates move with
 * now. The list filters by service, environment and open or ignored status and links each entry to
 * its screen. The detail view finds one entry by its type and returns its detail record.
 */
#include "observations_routes.h"

#include <httplib.h>

#include <string>
#include <vector>

#include "json_response.h"
#include "sample_time.h"
#include "sandbox_context.h"
#include "shop_timeline.h"
#include "trace_data.h"

namespace quillmar::sandbox {

namespace {


// One finding of one service: summary feeds the list route, details feeds the detail route, and
// ignored decides which status filter shows it.
struct SampleObservation {
    std::string service;
    bool ignored;
    nlohmann::json summary;  // a list entry (severity under "status")
    nlohmann::json details;  // the detail record, without type and app_link
};

// The sandbox's sample checkout trace, so that its inspection command works.
nlohmann::json recentCheckoutTrace(std::time_t now) {
    // The checkout sample trace must exist for this to work; its transaction and wall time are
    // taken from the trace so this entry matches it.
    const SampleTrace& trace = *findSampleTrace(kCheckoutTraceId);
    return {{"id", trace.id},
            {"transaction", trace.summary["transaction"]},
            {"title", "POST /checkout"},
            {"date", formatSecond(now - kCheckoutTraceAgo)},
            {"response_time_ms", trace.summary["wallTime"]},
            {"memory_kb", 18432},
            {"has_callgraph", true},
            {"server", "web1"}};
}

// The shop's web servers: web2 runs short of OPcache memory, checkout waits
// on the payment provider (the sample checkout trace shows it), and web1
// still loads Xdebug.
std::vector<SampleObservation> shopObservations(std::time_t now) {
    // Turns an age in seconds into the formatted time that many seconds before now, so every
    // last_seen shifts along with the sandbox clock.
    auto ago = [now](std::time_t seconds) { return formatSecond(now - seconds); };
    // Of the five entries, four belong to web and one to worker, and only the fourth is ignored;
    // it has no origins, an empty last_seen and an ignored state in its details.
    return {
        {"web", false,
         {{"type", "opcache_low_memory"}, {"source", "php"}, {"label", "OPcache is running out of memory"},
          {"status", "warning"}, {"category", "configuration"}, {"origin_count", 2},
          {"last_seen", ago(55 * kMinute)}, {"occurrences", 1840}, {"origins", {"web2", "web1"}}},
         {{"source", "php"}, {"category", "configuration"}, {"label", "OPcache is running out of memory"},
          {"label_off", "OPcache has enough memory"},
          {"description", "OPcache uses more than 90% of opcache.memory_consumption.\n"
                          "Raise the setting so compiled scripts are not evicted."},
          {"state", "active"}, {"severity", "warning"}, {"value_label", "Free memory"}, {"impact", 12},
          {"affected_origins",
           {{{"name", "web2"}, {"value", "3.1 MB"}, {"severity", "warning"}, {"last_seen", ago(55 * kMinute)}},
            {{"name", "web1"}, {"value", "11.4 MB"}, {"severity", ""}, {"last_seen", ago(62 * kMinute)}}}}}},
        {"web", false,
         {{"type", "bottleneck_slow_http_call"}, {"source", "traces"},
          {"label", "Slow HTTP call to api.stripe.test in CheckoutController::submit"}, {"status", "error"},
          {"category", "bottleneck"}, {"origin_count", 1}, {"last_seen", ago(kCheckoutTraceAgo)},
          {"occurrences", 312}, {"origins", {"web1"}}},
         {{"source", "traces"}, {"category", "bottleneck"},
          {"label", "Slow HTTP call to api.stripe.test in CheckoutController::submit"},
          {"description", "Creating the payment intent takes 188 ms of the 842 ms checkout request.\n"
                          "Create it asynchronously or reuse the connection."},
          {"state", "active"}, {"severity", "error"}, {"value_label", "Share of request time"}, {"impact", 22},
          {"affected_origins",
           {{{"name", "web1"}, {"value", "22%"}, {"severity", "error"}, {"last_seen", ago(kCheckoutTraceAgo)}}}},
          {"recent_traces", {recentCheckoutTrace(now)}}}},
        {"web", false,
         {{"type", "xdebug_loaded"}, {"source", "php"}, {"label", "Xdebug extension is loaded"}, {"status", "error"},
          {"category", "configuration"}, {"origin_count", 1}, {"last_seen", ago(150 * kMinute)},
          {"occurrences", 0}, {"origins", {"web1"}}},
         {{"source", "php"}, {"category", "configuration"}, {"label", "Xdebug extension is loaded"},
          {"label_off", "Xdebug extension is not loaded"},
          {"description", "Xdebug slows every request down, even with its modes switched off."},
          {"state", "active"}, {"severity", "error"},
          {"affected_origins", {{{"name", "web1"}, {"value", ""}, {"severity", "error"}, {"last_seen", ""}}}}}},
        {"web", true,
         {{"type", "realpath_cache_small"}, {"source", "php"}, {"label", "Realpath cache is too small"},
          {"status", "warning"}, {"category", "configuration"}, {"origin_count", 0}, {"last_seen", ""}},
         {{"source", "php"}, {"category", "configuration"}, {"label", "Realpath cache is too small"},
          {"description", ""}, {"state", "ignored"}, {"severity", "warning"}}},
        {"worker", false,
         {{"type", "memory_limit_low"}, {"source", "php"}, {"label", "memory_limit is close to peak usage"},
          {"status", "warning"}, {"category", "configuration"}, {"origin_count", 1},
          {"last_seen", ago(51 * kMinute)}, {"occurrences", 57}, {"origins", {"worker1"}}},
         {{"source", "php"}, {"category", "configuration"}, {"label", "memory_limit is close to peak usage"},
          {"description", "Queue jobs peak at 118 MB with memory_limit set to 128M."},
          {"state", "active"}, {"severity", "warning"}, {"value_label", "Peak memory"},
          {"affected_origins",
           {{{"name", "worker1"}, {"value", "118 MB"}, {"severity", "warning"}, {"last_seen", ago(51 * kMinute)}}}}}},
    };
}

// Only an app named shop has observations; any other app gets an empty vector, which the list
// route sends as an empty array and the detail route as a 404.
std::vector<SampleObservation> observationsOf(const SampleApp& app, std::time_t now) {
    return app.name == "shop" ? shopObservations(now) : std::vector<SampleObservation>{};
}

// Unknown services and environments fall back to the project's defaults,
// which the observationCriteria echo then shows.
struct Selection {
    std::string service;
    std::string environment;
};

// The service must be web or worker and the environment production or staging; anything else, e.g.
// s=api, is replaced by the default rather than rejected with an error.
Selection selectionOf(const httplib::Request& request) {
    std::string service = paramOr(request, "s", kDefaultService);
    std::string environment = paramOr(request, "env", kDefaultEnvironment);
    if (service != "web" && service != "worker") service = kDefaultService;
    if (environment != "production" && environment != "staging") environment = kDefaultEnvironment;
    return {service, environment};
}

// Echoes the resolved selection, not the raw query, so a client sees which defaults were applied;
// the status is passed through exactly as given.
nlohmann::json observationCriteria(const SampleApp& app, const Selection& selection, const std::string& status) {
    return {{"organization", app.organization},
            {"application", app.name},
            {"environment", selection.environment},
            {"service", selection.service},
            {"status", status}};
}

// Appends environment, service and observations to the project link, e.g. <project
// link>/production/web/observations; entries then append their type to it.
std::string screenLink(const SandboxContext& context, const httplib::Request& request, const SampleApp& app,
                       const Selection& selection) {
    return context.projectLink(request, app) + "/" + selection.environment + "/" + selection.service + "/observations";
}

void listObservations(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return;
    const SampleApp* app = appOf(context, request, response);
    if (app == nullptr) return;
    Selection selection = selectionOf(request);
    // Status defaults to open; open hides ignored entries, ignored shows only them, and any other
    // value filters nothing and lists all of the service's entries.
    std::string status = paramOr(request, "status", "open");
    std::string screen = screenLink(context, request, *app, selection);

    nlohmann::json entries = nlohmann::json::array();
    // The vector is a fresh temporary kept alive for the loop, so adding app_link changes only
    // this response's copies.
    for (auto& observation : observationsOf(*app, context.now())) {
        // Nothing runs in staging.
        if (observation.service != selection.service || selection.environment != "production") continue;
        // With s=web in production, open gives three entries, ignored gives one and any other
        // status gives four; the worker service has one open entry.
        if ((status == "open" && observation.ignored) || (status == "ignored" && !observation.ignored)) continue;
        // The link ends in the entry's type, which is also the id the detail route matches.
        observation.summary["app_link"] = screen + "/" + observation.summary["type"].get<std::string>();
        entries.push_back(observation.summary);
    }
    // A selection with no entries, such as staging, still answers 200 with an empty list plus the
    // criteria and the screen link.
    sendJson(response, 200,
             {{"observations", entries}, {"criteria", observationCriteria(*app, selection, status)}, {"app_link", screen}});
}

void showObservation(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return;
    const SampleApp* app = appOf(context, request, response);
    if (app == nullptr) return;
    Selection selection = selectionOf(request);
    // Group 3 of the detail route's pattern is the observation's type.
    const std::string id = request.matches[3].str();

    for (auto& observation : observationsOf(*app, context.now())) {
        // Ignored entries are found here too; only the service, the production environment and the
        // type must match.
        if (observation.service != selection.service || selection.environment != "production" ||
            observation.summary["type"] != id)
            continue;
        // Copied, so adding type and app_link leaves the generated record untouched.
        nlohmann::json details = observation.details;
        details["type"] = id;
        details["app_link"] = screenLink(context, request, *app, selection) + "/" + id;
        // The criteria always report status open, whatever state the entry is in.
        sendJson(response, 200, {{"observation", details}, {"criteria", observationCriteria(*app, selection, "open")}});
        return;
    }
    // Reached for an unknown type, a type that belongs to the other service, the staging
    // environment, or any project other than shop.
    sendJson(response, 404, {{"error", "Observation not found"}});
}

}  // namespace

// Both handlers keep context by reference, so it must outlive the server; the detail pattern adds
// a third group for the observation's type.
void registerObservationRoutes(httplib::Server& server, const SandboxContext& context) {
    server.Get(R"(/apps/api/([^/]+)/([^/]+)/observations)",
               [&context](const httplib::Request& request, httplib::Response& response) {
                   listObservations(context, request, response);
               });
    server.Get(R"(/apps/api/([^/]+)/([^/]+)/observations/([^/]+))",
               [&context](const httplib::Request& request, httplib::Response& response) {
                   showObservation(context, request, response);
               });
}

}  // namespace quillmar::sandbox
