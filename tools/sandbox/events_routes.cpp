#include "events_routes.h"

#include <httplib.h>

#include <atomic>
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

struct SampleEvent {
    int64_t id;
    const char* type;
    const char* name;
    const char* description;
    const char* service;  // "__all": every service
    std::time_t ago;
    const char* comparisonStatus;  // "complete", "pending" or "unavailable"
};

const std::vector<SampleEvent>& shopEvents() {
    static const std::vector<SampleEvent> events = {
        {1042, "release", "Deployed v1.7.5", "New checkout flow", "web", kWebReleaseAgo, "complete"},
        {1041, "marker", "Cache warmup", "", "__all", kCacheWarmupAgo, "pending"},
        {1040, "release", "Deployed v1.7.4", "Queue retry tuning", "worker", kWorkerReleaseAgo, "unavailable"},
        {1039, "release", "Deployed v1.7.3", "", "web", kPreviousWebReleaseAgo, "complete"},
    };
    return events;
}

constexpr int kEventPageSize = 10;
const char* const kEventEnvironment = "production";

nlohmann::json eventJson(const SampleEvent& event, std::time_t now, const std::string& projectLink,
                         bool withComparison) {
    const std::time_t at = now - event.ago;
    nlohmann::json json = {{"id", event.id},
                           {"type", event.type},
                           {"name", event.name},
                           {"description", event.description},
                           {"event_date", formatSecond(at)},
                           {"environment", kEventEnvironment},
                           {"service", event.service},
                           {"app_link", projectLink + "/issues/release?error=" + std::to_string(event.id) +
                                            "&env=" + kEventEnvironment + "&s=" + event.service}};
    if (withComparison) {
        std::string status = event.comparisonStatus;
        json["event_ended"] = status == "complete" ? nlohmann::json(formatSecond(at + kComparisonWindow))
                                                   : nlohmann::json(nullptr);
        json["comparison"] = eventComparison(status, event.service, at, now);
        if (status == "complete" && std::string(event.type) == "release") {
            json["comparison"]["release_count"] = 1;
            json["comparison"]["newest_release"] = event.name;
        }
    }
    return json;
}

const SampleApp* requireApp(const SandboxContext& context, const httplib::Request& request,
                            httplib::Response& response) {
    if (!requireToken(context, request, response)) return nullptr;
    const SampleApp* app = context.dataset.findApp(request.matches[1].str(), request.matches[2].str());
    if (app == nullptr) sendJson(response, 404, {{"error", "Application not found"}});
    return app;
}

int64_t queryInt(const httplib::Request& request, const char* key, int64_t fallback) {
    if (!request.has_param(key)) return fallback;
    return std::strtoll(request.get_param_value(key).c_str(), nullptr, 10);
}

void listEvents(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    const SampleApp* app = requireApp(context, request, response);
    if (app == nullptr) return;
    const int64_t minutes = queryInt(request, "m", 1440);
    const int64_t page = queryInt(request, "page", 1);
    if (minutes < 60 || minutes > 1440 || page < 1) {
        sendJson(response, 400, {{"error", "Invalid range or page"}});
        return;
    }
    const std::time_t now = context.now();
    std::time_t end = now;
    if (request.has_param("ts") && !parseMinute(request.get_param_value("ts"), end)) {
        sendJson(response, 400, {{"error", "Invalid end"}});
        return;
    }
    // Unknown services and environments fall back to the defaults, which the
    // client notices in the echo.
    std::string service = request.get_param_value("s");
    if (service != "web" && service != "worker") service = "web";
    // The project's environments; every event is production's.
    const std::string asked = request.has_param("env") ? request.get_param_value("env") : kEventEnvironment;
    const std::string environment = asked == "staging" ? asked : kEventEnvironment;

    nlohmann::json matching = nlohmann::json::array();
    if (isShop(request)) {
        for (const auto& event : shopEvents()) {
            const std::time_t at = now - event.ago;
            const bool inRange = at <= end && at > end - minutes * 60;
            const bool forService = std::string(event.service) == "__all" || event.service == service;
            if (inRange && forService && environment == kEventEnvironment) matching.push_back(eventJson(event, now, context.projectLink(request, *app), false));
        }
    }
    nlohmann::json events = nlohmann::json::array();
    const size_t first = static_cast<size_t>((page - 1) * kEventPageSize);
    for (size_t i = first; i < matching.size() && i < first + kEventPageSize; ++i) events.push_back(matching[i]);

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
    const int64_t id = std::strtoll(request.matches[3].str().c_str(), nullptr, 10);
    if (isShop(request)) {
        for (const auto& event : shopEvents()) {
            if (event.id != id) continue;
            sendJson(response, 200,
                     {{"event", eventJson(event, context.now(), context.projectLink(request, *app), true)},
                      {"criteria",
                       {{"organization", "acme"}, {"application", "shop"}, {"environment", kEventEnvironment},
                        {"service", event.service}}}});
            return;
        }
    }
    sendJson(response, 404, {{"error", "Event not found"}});
}

std::string stringMember(const nlohmann::json& body, const char* key) {
    auto found = body.find(key);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void createEvent(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireApp(context, request, response)) return;
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object() || stringMember(body, "name").empty() || stringMember(body, "type").empty()) {
        sendJson(response, 422, {{"msg", "An event needs a type and a title"}});
        return;
    }
    static std::atomic<int64_t> nextId{2001};
    sendJson(response, 201,
             {{"id", nextId++},
              {"name", request.matches[1].str() + "/" + request.matches[2].str()},
              {"service", stringMember(body, "service")},
              {"environment", stringMember(body, "environment")}});
}

}  // namespace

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
