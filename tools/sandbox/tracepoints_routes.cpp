#include "tracepoints_routes.h"

#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "json_response.h"
#include "sandbox_context.h"
#include "trace_data.h"

namespace quillmar::sandbox {

namespace {

using nlohmann::json;

// Times are relative to the request so that the active one stays active.
struct SampleTracepoint {
    int64_t id;
    int64_t transactionId;
    const char* identifier;
    const char* name;
    const char* service;
    const char* status;
    const char* generatedBy;
    int createdMinutesAgo;
    int durationMinutes;
    bool callgraph;
    int64_t traces;
    int64_t callgraphs;
    const char* aggregatedTraceId;  // nullptr: none yet
    int64_t aggregateMs;
};

const std::vector<SampleTracepoint>& shopTracepoints() {
    static const std::vector<SampleTracepoint> tracepoints = {
        {3107, 311, "App\\Controller\\CheckoutController::submit", "POST /checkout", "web", "active", "cli", 35, 120,
         true, 42, 3, kCheckoutTraceId, 538},
        {3102, 120, "App\\Controller\\ProductController::list", "GET /products", "web", "completed", "", 26 * 60, 60,
         false, 318, 0, kProductsTraceId, 244},
        {3098, 402, "app:import-stock", "app:import-stock", "worker", "resolved", "incident", 4 * 24 * 60, 240, true,
         12, 1, kLargeTraceId, 8120},
    };
    return tracepoints;
}

std::string formatRFC3339(std::time_t when) {
    std::tm parts{};
    ::gmtime_r(&when, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return buffer;
}

json tracepointJson(const SampleTracepoint& tp, const std::string& base, bool withTraces) {
    const std::time_t created = std::time(nullptr) - tp.createdMinutesAgo * 60;
    const std::string link = base + "/o/acme/shop/traces/boosts/" + std::to_string(tp.id);
    json result = {{"id", tp.id},
                   {"transaction", {{"id", tp.transactionId}, {"identifier", tp.identifier}, {"name", tp.name}}},
                   {"environment", "production"},
                   {"service", tp.service},
                   {"status", tp.status},
                   {"generated_by", tp.generatedBy},
                   {"created_at", formatRFC3339(created)},
                   {"start_at", formatRFC3339(created)},
                   {"active_until", formatRFC3339(created + tp.durationMinutes * 60)},
                   {"duration_minutes", tp.durationMinutes},
                   {"enable_callgraph", tp.callgraph},
                   {"traces", tp.traces},
                   {"callgraphs", tp.callgraphs},
                   {"app_link", link},
                   {"traces_link", link + "/traces"}};
    if (tp.aggregatedTraceId)
        result["aggregated_trace"] = {{"id", tp.aggregatedTraceId},
                                      {"response_time_ms", tp.aggregateMs},
                                      {"app_link", base + "/o/acme/shop/traces/" + tp.aggregatedTraceId}};
    if (withTraces) {
        json traces = json::array();
        if (tp.aggregatedTraceId)
            traces.push_back({{"id", tp.aggregatedTraceId},
                              {"response_time_ms", tp.aggregateMs},
                              {"has_callgraph", tp.callgraph},
                              {"app_link", base + "/o/acme/shop/traces/" + tp.aggregatedTraceId},
                              {"url", tp.service == std::string("web") ? "https://shop.acme.test/checkout" : ""}});
        result["trace_list"] = traces;
    }
    return result;
}

bool requireApp(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return false;
    if (context.dataset.findApp(request.matches[1].str(), request.matches[2].str())) return true;
    sendJson(response, 404, {{"error", "Application not found"}});
    return false;
}

bool isShop(const httplib::Request& request) { return request.matches[1] == "acme" && request.matches[2] == "shop"; }

json criteria(const httplib::Request& request, const std::string& service, int64_t transactionId, bool callgraphsOnly) {
    return {{"organization", request.matches[1].str()},
            {"application", request.matches[2].str()},
            {"environment", "production"},
            {"service", service},
            {"transaction_id", transactionId > 0 ? json(transactionId) : json(nullptr)},
            {"callgraphs_only", callgraphsOnly}};
}

void listTracepoints(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireApp(context, request, response)) return;
    const int64_t page = request.has_param("page") ? std::strtoll(request.get_param_value("page").c_str(), nullptr, 10) : 1;
    if (page < 1) {
        sendJson(response, 400, {{"error", "Invalid page"}});
        return;
    }
    // Unknown services fall back to web, which the client notices in the echo.
    std::string service = request.get_param_value("s");
    if (service != "web" && service != "worker") service = "web";
    const int64_t transactionId = std::strtoll(request.get_param_value("transaction_id").c_str(), nullptr, 10);
    const bool callgraphsOnly = request.get_param_value("callgraphs_only") == "1";

    json tracepoints = json::array();
    if (isShop(request) && page == 1) {
        for (const auto& tp : shopTracepoints()) {
            if (tp.service != service) continue;
            if (transactionId > 0 && tp.transactionId != transactionId) continue;
            if (callgraphsOnly && tp.callgraphs == 0) continue;
            tracepoints.push_back(tracepointJson(tp, context.baseUrlFor(request), false));
        }
    }
    const int64_t count = static_cast<int64_t>(tracepoints.size());
    sendJson(response, 200,
             {{"tracepoints", page == 1 ? tracepoints : json::array()},
              {"criteria", criteria(request, service, transactionId, callgraphsOnly)},
              {"pagination", {{"page", page}, {"total_pages", 1}, {"total_items", count}}},
              {"app_link", context.baseUrlFor(request) + "/o/" + request.matches[1].str() + "/" +
                               request.matches[2].str() + "/traces/boosts"}});
}

void showTracepoint(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireApp(context, request, response)) return;
    const int64_t id = std::strtoll(request.matches[3].str().c_str(), nullptr, 10);
    if (isShop(request)) {
        for (const auto& tp : shopTracepoints()) {
            if (tp.id != id) continue;
            sendJson(response, 200,
                     {{"tracepoint", tracepointJson(tp, context.baseUrlFor(request), true)},
                      {"criteria", criteria(request, tp.service, 0, false)}});
            return;
        }
    }
    sendJson(response, 404, {{"error", "Tracepoint not found"}});
}

void createRule(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireApp(context, request, response)) return;
    json body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("transaction") || body["transaction"] == "") {
        sendJson(response, 200, {{"status", 400}, {"error", true}, {"msg", "A tracepoint needs a transaction"}});
        return;
    }
    if (!body["duration"].is_number_integer() || body["duration"].get<int64_t>() < 10) {
        sendJson(response, 200, {{"status", 400}, {"error", true}, {"msg", "Duration must be at least 10 minutes"}});
        return;
    }
    static std::atomic<int64_t> nextId{3200};
    const int64_t id = nextId++;
    sendJson(response, 200, {{"status", 200}, {"error", false}, {"id", id}, {"referenceId", "tp-" + std::to_string(id)}});
}

}  // namespace

void registerTracepointsRoutes(httplib::Server& server, const SandboxContext& context) {
    const std::string root = R"(/apps/api/([^/]+)/([^/]+)/)";
    server.Get(root + "tracepoints", [&context](const httplib::Request& request, httplib::Response& response) {
        listTracepoints(context, request, response);
    });
    server.Get(root + R"(tracepoints/([^/]+))", [&context](const httplib::Request& request, httplib::Response& response) {
        showTracepoint(context, request, response);
    });
    server.Post(root + "tracepoint-rule", [&context](const httplib::Request& request, httplib::Response& response) {
        createRule(context, request, response);
    });
}

}  // namespace quillmar::sandbox
