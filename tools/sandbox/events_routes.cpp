/*
 * Serves the events routes. projectEvents merges the events clients created, kept in
 * context.state, with the four seeded acme/shop events and orders them newest first. eventJson
 * renders one event together with its comparison. Every handler first passes requireApp. Listing
 * filters by time range, service and environment and pages in twenties, showing finds an event by
 * ID in the same merged list, and creating stores a new event stamped with the current clock.
 */
#include "events_routes.h"

#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "event_comparison.h"
#include "json_response.h"
#include "sample_time.h"
#include "sandbox_context.h"
#include "shop_timeline.h"

namespace quillmar::sandbox {

namespace {

// One entry of a project's merged event list, seeded or created.
struct SampleEvent {
    int64_t id;
    std::string type;
    std::string name;
    std::string description;
    std::string service;  // "__all": every service
    std::time_t at;
    std::string comparisonStatus;  // "complete", "pending" or "unavailable"
    // Seeded events leave this out and so fall in production.
    std::string environment = "production";
};

// Events per list page.
constexpr int kEventPageSize = 20;
// Environment assumed when a request or created event names none, and the fallback for unknown
// ones.
const char* const kEventEnvironment = "production";

// The events of a project, newest first: the shop's seeded ones and what
// clients created.
std::vector<SampleEvent> projectEvents(const SandboxContext& context, const SampleApp& app) {
    std::vector<SampleEvent> events;
    // Events kept in the shared state under the project's organization/name key.
    for (const auto& created : context.state->events(app.projectName())) {
        // Its after window has only begun.
        events.push_back({created.id, created.type, created.name, created.description, created.service, created.at,
                          "pending", created.environment});
    }
    // Only acme/shop has seeded events. Their times are offsets from the sandbox clock, recomputed
    // on every call, so their ages stay constant.
    if (app.projectName() == "acme/shop") {
        const std::time_t now = context.now();
        events.push_back({1042, "release", "Deployed v1.7.5", "New checkout flow", "web", now - kWebReleaseAgo, "complete"});
        events.push_back({1041, "marker", "Cache warmup", "", "__all", now - kCacheWarmupAgo, "pending"});
        events.push_back({1040, "release", "Deployed v1.7.4", "Queue retry tuning", "worker", now - kWorkerReleaseAgo,
                          "unavailable"});
        events.push_back({1039, "release", "Deployed v1.7.3", "", "web", now - kPreviousWebReleaseAgo, "complete"});
    }
    // A stable sort keeps events with the same time in insertion order, created ones ahead of
    // seeded ones.
    std::stable_sort(events.begin(), events.end(),
                     [](const SampleEvent& a, const SampleEvent& b) { return a.at > b.at; });
    return events;
}

// Lists carry the comparison too, so a list entry equals the show answer.
nlohmann::json eventJson(const SampleEvent& event, std::time_t now, const std::string& projectLink) {
    // The app_link carries the event's environment and service as query parameters; a service of
    // __all goes into the link unchanged.
    const std::time_t at = event.at;
    nlohmann::json json = {{"id", event.id},
                           {"type", event.type},
                           {"name", event.name},
                           {"description", event.description},
                           {"event_date", formatSecond(at)},
                           {"environment", event.environment},
                           {"service", event.service},
                           {"app_link", projectLink + "/events/" + std::to_string(event.id) +
                                            "?env=" + event.environment + "&s=" + event.service}};
    const std::string& status = event.comparisonStatus;
    // Set one comparison window after the event, and only for complete comparisons; pending and
    // unavailable ones get null.
    json["event_ended"] = status == "complete" ? nlohmann::json(formatSecond(at + kComparisonWindow))
                                               : nlohmann::json(nullptr);
    // The comparison is rebuilt on every call from the current clock, so the list and show answers
    // for one event match.
    json["comparison"] = eventComparison(status, event.service, at, now);
    // Complete releases also name themselves as the newest release, with a count of 1.
    if (status == "complete" && event.type == "release") {
        json["comparison"]["release_count"] = 1;
        json["comparison"]["newest_release"] = event.name;
    }
    return json;
}

// Returns null when the token check fails or when the first two path captures name no app, sending
// a 404 in the latter case; callers must stop on null.
const SampleApp* requireApp(const SandboxContext& context, const httplib::Request& request,
                            httplib::Response& response) {
    if (!requireToken(context, request, response)) return nullptr;
    const SampleApp* app = context.dataset.findApp(request.matches[1].str(), request.matches[2].str());
    if (app == nullptr) sendJson(response, 404, {{"error", "Application not found"}});
    return app;
}

// A missing parameter gives the fallback. Text that is not a number parses as 0, so page=abc
// becomes 0 and is rejected by the range check, and out-of-range values saturate.
int64_t queryInt(const httplib::Request& request, const char* key, int64_t fallback) {
    if (!request.has_param(key)) return fallback;
    return std::strtoll(request.get_param_value(key).c_str(), nullptr, 10);
}

void listEvents(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    const SampleApp* app = requireApp(context, request, response);
    if (app == nullptr) return;
    const int64_t minutes = queryInt(request, "m", 1440);
    const int64_t page = queryInt(request, "page", 1);
    // The range runs from one hour to one day, in minutes, and the default 1440 is a full day.
    if (minutes < 60 || minutes > 1440 || page < 1) {
        sendJson(response, 400, {{"error", "Invalid range or page"}});
        return;
    }
    const std::time_t now = context.now();
    std::time_t end = now;
    // ts sets the end of the range; without it the range ends now.
    if (request.has_param("ts") && !parseMinute(request.get_param_value("ts"), end)) {
        sendJson(response, 400, {{"error", "Invalid end"}});
        return;
    }
    // Unknown services and environments fall back to the defaults, which the
    // client notices in the echo.
    std::string service = request.get_param_value("s");
    // Only web and worker are known; any other value, including none, becomes web.
    if (service != "web" && service != "worker") service = "web";
    // The project's environments: production, staging and those events were created for.
    const std::string asked = request.has_param("env") ? request.get_param_value("env") : kEventEnvironment;
    const std::vector<SampleEvent> all = projectEvents(context, *app);
    // Staging counts as known even with no events in it; production is reached either way through
    // the fallback.
    const bool known = asked == "staging" || std::any_of(all.begin(), all.end(), [&](const SampleEvent& event) {
                           return event.environment == asked;
                       });
    const std::string environment = known ? asked : kEventEnvironment;

    nlohmann::json matching = nlohmann::json::array();
    for (const auto& event : all) {
        // The range is half-open, (end - minutes, end]: with m=60 and end 12:00, an event at 11:00
        // is out and one at 12:00 is in.
        const bool inRange = event.at <= end && event.at > end - minutes * 60;
        // Events for __all show under whichever service was asked for.
        const bool forService = event.service == "__all" || event.service == service;
        if (inRange && forService && event.environment == environment)
            matching.push_back(eventJson(event, now, context.projectLink(request, *app)));
    }
    nlohmann::json events = nlohmann::json::array();
    // A page beyond the last is empty (and its offset cannot overflow).
    const size_t first = page > static_cast<int64_t>(matching.size()) ? matching.size()
                                                                       : static_cast<size_t>((page - 1) * kEventPageSize);
    // first is (page - 1) × 20 unless the page number exceeds the match count. With 45 matches,
    // page 2 shows items 20–39 with has_more true, page 3 shows 40–44 with has_more false, and
    // page 50 shows nothing.
    for (size_t i = first; i < matching.size() && i < first + kEventPageSize; ++i) events.push_back(matching[i]);

    // Criteria echo the path's organization and application but the service and environment
    // actually used, so a client can spot a fallback.
    sendJson(response, 200,
             {{"events", events},
              {"criteria",
               {{"end", formatMinute(end)},
                {"organization", request.matches[1].str()},
                {"application", request.matches[2].str()},
                {"environment", environment},
                {"service", service}}},
              {"pagination", {{"page", page}, {"has_more", matching.size() > first + kEventPageSize}}}});
}

void showEvent(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    const SampleApp* app = requireApp(context, request, response);
    if (app == nullptr) return;
    // A non-numeric ID parses as 0.
    const int64_t id = std::strtoll(request.matches[3].str().c_str(), nullptr, 10);
    // Searches all of the project's events, regardless of environment, service or time.
    for (const auto& event : projectEvents(context, *app)) {
        if (event.id != id) continue;
        sendJson(response, 200,
                 {{"event", eventJson(event, context.now(), context.projectLink(request, *app))},
                  {"criteria",
                   {{"organization", app->organization}, {"application", app->name}, {"environment", event.environment},
                    {"service", event.service}}}});
        return;
    }
    sendJson(response, 404, {{"error", "Event not found"}});
}

void createEvent(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    const SampleApp* app = requireApp(context, request, response);
    if (app == nullptr) return;
    // Parsing without exceptions turns a malformed body into a discarded value, which fails
    // is_object and gets a 422.
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    // stringMember must yield a non-empty name and type; the type is not checked against release
    // or marker.
    if (!body.is_object() || stringMember(body, "name").empty() || stringMember(body, "type").empty()) {
        sendJson(response, 422, {{"msg", "An event needs a type and a title"}});
        return;
    }
    CreatedEvent event;
    event.project = app->projectName();
    event.type = stringMember(body, "type");
    event.name = stringMember(body, "name");
    event.description = stringMember(body, "description");
    event.service = stringMember(body, "service");
    event.environment = stringMember(body, "environment");
    // No service: the event applies to every service, as a marker does.
    if (event.service.empty()) event.service = "__all";
    if (event.environment.empty()) event.environment = kEventEnvironment;
    // Stamped with the current clock, so right after creation its comparison has no full after
    // minute and reports null windows.
    event.at = context.now();
    std::string error;
    // addEvent reports failures through `error`, which is passed on in a 500 answer; the reply
    // below reads event.id after the call.
    if (!context.state->addEvent(event, error)) {
        sendJson(response, 500, {{"msg", "The sandbox could not keep the event: " + error}});
        return;
    }
    // Service and environment are echoed as sent in the body, not with the __all and production
    // defaults stored above.
    sendJson(response, 201,
             {{"id", event.id},
              {"name", app->projectName()},
              {"service", stringMember(body, "service")},
              {"environment", stringMember(body, "environment")}});
}

}  // namespace

// The handlers capture `context` by reference, so it must outlive the server. List and create
// share one pattern, and show adds a third capture for the event ID.
void registerEventsRoutes(httplib::Server& server, const SandboxContext& context) {
    const std::string root = R"(/apps/api/([^/]+)/([^/]+)/events)";
    server.Get(root, [&context](const httplib::Request& request, httplib::Response& response) {
        listEvents(context, request, response);
    });
    server.Get(root + R"(/([^/]+))", [&context](const httplib::Request& request, httplib::Response& response) {
        showEvent(context, request, response);
    });
    server.Post(root, [&context](const httplib::Request& request, httplib::Response& response) {
        createEvent(context, request, response);
    });
}

}  // namespace quillmar::sandbox
