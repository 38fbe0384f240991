#include "events_routes.h"

#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "json_response.h"
#include "sandbox_context.h"

namespace quillmar::sandbox {

namespace {

// Times are relative to the moment of the request so that the default
// 24-hour range always shows the recent deploys.
struct SampleEvent {
    int64_t id;
    const char* type;
    const char* name;
    const char* description;
    const char* service;  // "__all": every service
    int minutesAgo;
    const char* comparisonStatus;  // "complete", "pending" or "unavailable"
};

const std::vector<SampleEvent>& shopEvents() {
    static const std::vector<SampleEvent> events = {
        {1042, "release", "Deployed v2.4.0", "New checkout flow", "web", 150, "complete"},
        {1041, "marker", "Cache warmup", "", "__all", 45, "pending"},
        {1040, "release", "Deployed v2.3.9", "Queue retry tuning", "worker", 20 * 60, "unavailable"},
        {1039, "release", "Deployed v2.3.8", "", "web", 3 * 24 * 60, "complete"},
    };
    return events;
}

constexpr int kComparisonMinutes = 90;
constexpr int kPageSize = 10;
const char* const kEnvironment = "production";

std::string formatMinutes(std::time_t when) {
    std::tm parts{};
    ::gmtime_r(&when, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &parts);
    return buffer;
}

std::string formatSeconds(std::time_t when) {
    std::tm parts{};
    ::gmtime_r(&when, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &parts);
    return buffer;
}

// "YYYY-MM-DD HH:MM" as UTC; false when it does not parse.
bool parseMinutes(const std::string& text, std::time_t& out) {
    std::tm parts{};
    const char* end = ::strptime(text.c_str(), "%Y-%m-%d %H:%M", &parts);
    if (end == nullptr || *end != '\0') return false;
    out = ::timegm(&parts);
    return true;
}

std::time_t eventTime(const SampleEvent& event, std::time_t now) {
    // Whole minutes, so list ranges and event dates line up.
    return (now / 60 - event.minutesAgo) * 60;
}

nlohmann::json window(std::time_t start, std::time_t end, double p95, double average, double php, double rpm,
                      double failureRate) {
    return {{"start", formatMinutes(start)},
            {"end", formatMinutes(end)},
            {"percentile_95p_ms", p95},
            {"average_ms", average},
            {"php_ms", php},
            {"requests_per_minute", rpm},
            {"failure_rate", failureRate}};
}

nlohmann::json analysis() {
    return {
        {"related_services",
         {{"worker", {{"responseTimeChange", 0.042}, {"requestsChange", -0.013}, {"errorsChange", 0.2},
                      {"memoryChange", 0.08}}}}},
        {"degraded_transactions",
         {{{"id", 311}, {"name", "POST /checkout"}, {"identifier", "App\\Controller\\CheckoutController::submit"},
           {"previousWorstResponse", 412.0}, {"worstResponse", 538.25}, {"worstResponseChange", 30.64},
           {"averageResponse", 201.5}, {"averageResponseChange", 18.2}, {"requests", 1840},
           {"requestsPerMinute", 20.44}, {"impact", 31.7}, {"new", false}},
          {{"id", 355}, {"name", "GET /checkout/summary"}, {"identifier", ""}, {"previousWorstResponse", 0},
           {"worstResponse", 96.0}, {"worstResponseChange", 0}, {"averageResponse", 41.3},
           {"averageResponseChange", 0}, {"requests", 960}, {"impact", 4.1}, {"new", true}}}},
        {"improved_transactions",
         {{{"id", 120}, {"name", "GET /products/{slug}"}, {"identifier", "App\\Controller\\ProductController::show"},
           {"previousWorstResponse", 290.0}, {"worstResponse", 244.5}, {"worstResponseChange", -15.69},
           {"averageResponse", 98.0}, {"averageResponseChange", -9.3}, {"requests", 5210},
           {"requestsPerMinute", 57.9}, {"impact", 22.4}, {"new", false}}}},
        {"downstream_layers",
         {{{"type", "sql"}, {"currentValue", 88.4}, {"previousValue", 61.0}, {"impactPercent", 38.5}},
          {{"type", "redis"}, {"currentValue", 4.2}, {"previousValue", 4.5}, {"impactPercent", 2.1}},
          {{"type", "http"}, {"currentValue", 35.0}, {"previousValue", 0}, {"impactPercent", 9.8}}}},
        {"errors",
         {{{"errorId", "err-7f3a"}, {"source", "App\\Payment\\Gateway::charge"}, {"type", "RuntimeException"},
           {"occurrences", 37}, {"occurrenceChange", 146.67}},
          {{"errorId", "err-91c0"}, {"source", "App\\Checkout\\CartValidator::validate"},
           {"type", "InvalidArgumentException"}, {"occurrences", 5}, {"occurrenceChange", nullptr}}}},
        {"slow_sql",
         {{{"errorId", "sql-2b11"}, {"source", "SELECT * FROM orders WHERE customer_id = ?"}, {"type", "mysql"},
           {"occurrences", 412}, {"occurrenceChange", 12.5}, {"duration", 184.2}, {"previousDuration", 97.6},
           {"durationChange", 88.73}}}},
    };
}

nlohmann::json comparison(const SampleEvent& event, std::time_t at) {
    nlohmann::json result = {{"status", event.comparisonStatus}};
    if (std::string(event.comparisonStatus) == "unavailable") {
        result["before"] = nullptr;
        result["after"] = nullptr;
        return result;
    }
    const std::time_t span = kComparisonMinutes * 60;
    result["before"] = window(at - span, at, 412.0, 143.2, 96.1, 92.5, 0.4);
    if (std::string(event.comparisonStatus) == "pending") {
        result["after"] = window(at, at + span, 405.5, 140.8, 95.0, 94.1, 0.4);
        return result;
    }
    result["after"] = window(at, at + span, 538.25, 170.6, 118.4, 90.2, 1.1);
    result.update(analysis());
    result["release_count"] = 1;
    result["newest_release"] = event.name;
    return result;
}

nlohmann::json eventJson(const SampleEvent& event, std::time_t now, const std::string& base, bool withComparison) {
    const std::time_t at = eventTime(event, now);
    nlohmann::json json = {{"id", event.id},
                           {"type", event.type},
                           {"name", event.name},
                           {"description", event.description},
                           {"event_date", formatSeconds(at)},
                           {"environment", kEnvironment},
                           {"service", event.service},
                           {"app_link", base + "/o/shop/issues/release?error=" + std::to_string(event.id) +
                                            "&env=" + kEnvironment + "&s=" + event.service}};
    if (withComparison) {
        std::string status = event.comparisonStatus;
        json["event_ended"] = status == "complete" ? nlohmann::json(formatSeconds(at + kComparisonMinutes * 60))
                                                   : nlohmann::json(nullptr);
        json["comparison"] = comparison(event, at);
    }
    return json;
}

bool isShop(const httplib::Request& request) { return request.matches[1] == "acme" && request.matches[2] == "shop"; }

bool requireApp(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return false;
    if (context.dataset.findApp(request.matches[1].str(), request.matches[2].str())) return true;
    sendJson(response, 404, {{"error", "Application not found"}});
    return false;
}

int64_t queryInt(const httplib::Request& request, const char* key, int64_t fallback) {
    if (!request.has_param(key)) return fallback;
    return std::strtoll(request.get_param_value(key).c_str(), nullptr, 10);
}

void listEvents(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireApp(context, request, response)) return;
    const int64_t minutes = queryInt(request, "m", 1440);
    const int64_t page = queryInt(request, "page", 1);
    if (minutes < 60 || minutes > 1440 || page < 1) {
        sendJson(response, 400, {{"error", "Invalid range or page"}});
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::time_t end = now;
    if (request.has_param("ts") && !parseMinutes(request.get_param_value("ts"), end)) {
        sendJson(response, 400, {{"error", "Invalid end"}});
        return;
    }
    // Unknown services and environments fall back to the defaults, which the
    // client notices in the echo.
    std::string service = request.get_param_value("s");
    if (service != "web" && service != "worker") service = "web";
    const std::string environment = kEnvironment;

    nlohmann::json matching = nlohmann::json::array();
    if (isShop(request)) {
        for (const auto& event : shopEvents()) {
            const std::time_t at = eventTime(event, now);
            const bool inRange = at <= end && at > end - minutes * 60;
            const bool forService = std::string(event.service) == "__all" || event.service == service;
            if (inRange && forService) matching.push_back(eventJson(event, now, context.baseUrlFor(request), false));
        }
    }
    nlohmann::json events = nlohmann::json::array();
    const size_t first = static_cast<size_t>((page - 1) * kPageSize);
    for (size_t i = first; i < matching.size() && i < first + kPageSize; ++i) events.push_back(matching[i]);

    sendJson(response, 200,
             {{"events", events},
              {"criteria",
               {{"end", formatMinutes(end)},
                {"organization", request.matches[1].str()},
                {"application", request.matches[2].str()},
                {"environment", environment},
                {"service", service}}},
              {"pagination", {{"page", page}, {"has_more", matching.size() > first + kPageSize}}}});
}

void showEvent(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireApp(context, request, response)) return;
    const int64_t id = std::strtoll(request.matches[3].str().c_str(), nullptr, 10);
    if (isShop(request)) {
        for (const auto& event : shopEvents()) {
            if (event.id != id) continue;
            sendJson(response, 200,
                     {{"event", eventJson(event, std::time(nullptr), context.baseUrlFor(request), true)},
                      {"criteria",
                       {{"organization", "acme"}, {"application", "shop"}, {"environment", kEnvironment},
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
              {"name", request.matches[2].str()},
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
