/*
 * Serves the tracepoint API of the sample projects: a paged list of tracepoints, a single
 * tracepoint, and the creation of tracepoint rules. shopTracepoints merges the tracepoints created
 * through the rule endpoint, which context.state keeps for acme/shop, with three seeded ones whose
 * aggregated traces are sample traces. tracepointJson turns each one into the record that both the
 * list and the show answer return. Every handler first checks the token and that the org/app pair
 * in the path exists. Only acme/shop has tracepoints or resolvable transactions, so other apps get
 * an empty list, a 404 or a not-found message.
 */
#include "tracepoints_routes.h"

#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "json_response.h"
#include "performance_data.h"
#include "sample_time.h"
#include "sandbox_context.h"
#include "shop_timeline.h"
#include "trace_data.h"

namespace quillmar::sandbox {

namespace {

using nlohmann::json;

// One tracepoint as these routes render it. traces and callgraphs are counts. The seeded entries
// give no environment, so they take the "production" default.
struct SampleTracepoint {
    int64_t id;
    int64_t transactionId;
    std::string status;
    std::string generatedBy;
    std::time_t created;
    int64_t durationMinutes;
    bool callgraph;
    int64_t traces;
    int64_t callgraphs;
    const char* aggregatedTraceId;  // nullptr: none yet
    std::string environment = "production";
};

// Items per page of the list answer.
constexpr int64_t kTracepointPageSize = 100;
// 7 * 24 * 60 = 10080 minutes, the largest duration createRule accepts.
constexpr int64_t kMaxDurationMinutes = 7 * 24 * 60;  // the sandbox's licence

// The seeded tracepoints, then the created ones; newest first.
std::vector<SampleTracepoint> shopTracepoints(const SandboxContext& context) {
    // Both the running status and the seeded ages are measured from the sandbox clock.
    const std::time_t now = context.now();
    std::vector<SampleTracepoint> tracepoints;
    const auto created = context.state->tracepoints("acme/shop");
    // The state returns its records in insertion order, so walking it in reverse puts the latest
    // created tracepoint first.
    for (auto tp = created.rbegin(); tp != created.rend(); ++tp) {
        // A created tracepoint is active until durationMinutes * kMinute after createdAt. From
        // that moment on it reports "completed".
        const bool running = now < tp->createdAt + tp->durationMinutes * kMinute;
        // Created tracepoints report zero traces and zero callgraphs and no aggregate, so the
        // callgraphs_only filter always drops them.
        tracepoints.push_back({tp->id, tp->transactionId, running ? "active" : "completed", "cli", tp->createdAt,
                               tp->durationMinutes, tp->callgraph, 0, 0, nullptr, tp->environment});
    }
    // The ages are offsets from now, so the seeded tracepoints never grow old. Their statuses are
    // fixed whatever the clock says, so 3098 stays "resolved".
    const std::vector<SampleTracepoint> seeded = {
        {3107, 311, "active", "cli", now - kCheckoutTracepointAgo, 120, true, 42, 3, kCheckoutTraceId},
        {3102, 120, "completed", "", now - kProductsTracepointAgo, 60, false, 318, 0, kProductsTraceId},
        {3098, 402, "resolved", "cli", now - kImportTracepointAgo, 240, true, 12, 1, kLargeTraceId},
    };
    // The seeded tracepoints go after the created ones, which keeps the newest-first order.
    tracepoints.insert(tracepoints.end(), seeded.begin(), seeded.end());
    return tracepoints;
}

// The traced page for web transactions named "METHOD /path"; empty for jobs.
std::string requestUrl(const SampleTransaction& transaction) {
    const std::string name = transaction.name;
    const size_t space = name.find(' ');
    if (std::string(transaction.service) != "web" || space == std::string::npos) return "";
    return "https://shop.acme.test" + name.substr(space + 1);
}

json tracepointJson(const SampleTracepoint& tp, const std::string& project) {
    // This dereferences without a check: each seeded transactionId and each one stored by
    // createRule must be a shop transaction.
    const SampleTransaction& transaction = *findShopTransaction(tp.transactionId);
    const std::time_t created = tp.created;
    const std::string link = project + "/traces/boosts/" + std::to_string(tp.id);
    // active_until is created plus the duration, the same bound that shopTracepoints uses for the
    // active status.
    json result = {{"id", tp.id},
                   {"transaction",
                    {{"id", tp.transactionId}, {"identifier", transaction.identifier}, {"name", transaction.name}}},
                   {"environment", tp.environment},
                   {"service", transaction.service},
                   {"status", tp.status},
                   {"generated_by", tp.generatedBy},
                   {"created_at", formatRfc3339(created)},
                   {"start_at", formatRfc3339(created)},
                   {"active_until", formatRfc3339(created + tp.durationMinutes * kMinute)},
                   {"duration_minutes", tp.durationMinutes},
                   {"enable_callgraph", tp.callgraph},
                   {"traces", tp.traces},
                   {"callgraphs", tp.callgraphs},
                   {"app_link", link},
                   // The traces screen filtered to the rule, as after its creation.
                   {"traces_link", project + "/traces?cid=tp-" + std::to_string(tp.id)}};
    // Lists carry the retained traces too, so a list entry equals the show answer.
    result["trace_list"] = json::array();
    // Created tracepoints stop here, so they have no aggregated_trace key and an empty trace_list.
    if (tp.aggregatedTraceId == nullptr) return result;
    // The aggregate is one of the sample traces, with its own wall time.
    const int64_t wallTime = findSampleTrace(tp.aggregatedTraceId)->summary["wallTime"].get<int64_t>();
    const std::string traceLink = project + "/trace/" + tp.aggregatedTraceId;
    result["aggregated_trace"] = {{"id", tp.aggregatedTraceId}, {"response_time_ms", wallTime}, {"app_link", traceLink}};
    // The list holds exactly one entry, the aggregate itself, and its url comes from the
    // transaction's name.
    result["trace_list"] = json::array({{{"id", tp.aggregatedTraceId},
                                             {"response_time_ms", wallTime},
                                             {"has_callgraph", tp.callgraph},
                                             {"app_link", traceLink},
                                             {"url", requestUrl(transaction)}}});
    return result;
}

// requireToken answers its own failure. Groups 1 and 2 of the route are the org and the app.
bool requireKnownApp(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return false;
    if (context.dataset.findApp(request.matches[1].str(), request.matches[2].str())) return true;
    sendJson(response, 404, {{"error", "Application not found"}});
    return false;
}

// Only called after requireKnownApp.
std::string appLink(const SandboxContext& context, const httplib::Request& request) {
    // This dereferences findApp, which is only sound once requireKnownApp has returned true for
    // the same request.
    return context.projectLink(request, *context.dataset.findApp(request.matches[1].str(), request.matches[2].str()));
}

// Echoes the filter that was applied. A transaction ID of 0 or below means no filter and is
// reported as null.
json tracepointCriteria(const httplib::Request& request, const std::string& environment, const std::string& service,
                        int64_t transactionId, bool callgraphsOnly) {
    return {{"organization", request.matches[1].str()},
            {"application", request.matches[2].str()},
            {"environment", environment},
            {"service", service},
            {"transaction_id", transactionId > 0 ? json(transactionId) : json(nullptr)},
            {"callgraphs_only", callgraphsOnly}};
}

void listTracepoints(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireKnownApp(context, request, response)) return;
    // A value that is not numeric parses to 0, so "abc" is rejected just like "0".
    const int64_t page = request.has_param("page") ? std::strtoll(request.get_param_value("page").c_str(), nullptr, 10) : 1;
    if (page < 1) {
        sendJson(response, 400, {{"error", "Invalid page"}});
        return;
    }
    // Unknown services fall back to web, which the client notices in the echo.
    std::string service = request.get_param_value("s");
    if (service != "web" && service != "worker") service = "web";
    // When the parameter is absent, strtoll reads an empty string and gives 0, which disables the
    // transaction filter.
    const int64_t transactionId = std::strtoll(request.get_param_value("transaction_id").c_str(), nullptr, 10);
    // Only the exact value "1" enables the filter.
    const bool callgraphsOnly = request.get_param_value("callgraphs_only") == "1";
    const std::string environment = paramOr(request, "env", "production");

    std::vector<SampleTracepoint> matching;
    // For other apps nothing matches: count is 0 and total_pages is still 1.
    if (isShop(request)) {
        for (const auto& tp : shopTracepoints(context)) {
            // The service comes from the tracepoint's transaction, not from the tracepoint itself.
            if (findShopTransaction(tp.transactionId)->service != service || tp.environment != environment) continue;
            if (transactionId > 0 && tp.transactionId != transactionId) continue;
            if (callgraphsOnly && tp.callgraphs == 0) continue;
            matching.push_back(tp);
        }
    }
    const int64_t count = static_cast<int64_t>(matching.size());
    // Ceiling division with a floor of 1: 0 items give 1 page, 100 give 1 page and 101 give 2
    // pages.
    const int64_t totalPages = std::max<int64_t>(1, (count + kTracepointPageSize - 1) / kTracepointPageSize);
    json tracepoints = json::array();
    // With 150 matches, page 2 runs i from 100 to 149. A page past total_pages yields an empty
    // list, still with status 200.
    for (int64_t i = (page - 1) * kTracepointPageSize; page <= totalPages && i < std::min(count, page * kTracepointPageSize); ++i)
        tracepoints.push_back(tracepointJson(matching[static_cast<size_t>(i)], appLink(context, request)));
    sendJson(response, 200,
             {{"tracepoints", tracepoints},
              {"criteria", tracepointCriteria(request, environment, service, transactionId, callgraphsOnly)},
              {"pagination", {{"page", page}, {"total_pages", totalPages}, {"total_items", count}}},
              {"app_link", appLink(context, request) + "/traces/boosts"}});
}

void showTracepoint(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireKnownApp(context, request, response)) return;
    // A non-numeric ID parses to 0.
    const int64_t id = std::strtoll(request.matches[3].str().c_str(), nullptr, 10);
    if (isShop(request)) {
        for (const auto& tp : shopTracepoints(context)) {
            if (tp.id != id) continue;
            sendJson(response, 200,
                     {{"tracepoint", tracepointJson(tp, appLink(context, request))},
                      {"criteria", tracepointCriteria(request, tp.environment,
                                                      findShopTransaction(tp.transactionId)->service, 0, false)}});
            return;
        }
    }
    sendJson(response, 404, {{"error", "Tracepoint not found"}});
}

void createRule(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireKnownApp(context, request, response)) return;
    // Parsing without exceptions turns invalid JSON into a discarded value, which fails the
    // is_object check below.
    json body = json::parse(request.body, nullptr, false);
    // Validation failures answer HTTP 200 and carry the status and message in the body.
    if (!body.is_object() || !body.contains("transaction") || body["transaction"] == "") {
        sendJson(response, 200, {{"status", 400}, {"error", true}, {"msg", "A tracepoint needs a transaction"}});
        return;
    }
    // Only JSON integers pass, so "30" as a string is rejected. A missing duration reads as null
    // and fails here.
    if (!body["duration"].is_number_integer() || body["duration"].get<int64_t>() < 10) {
        sendJson(response, 200, {{"status", 400}, {"error", true}, {"msg", "Duration must be at least 10 minutes"}});
        return;
    }
    // 10080 is accepted, 10081 is rejected.
    if (body["duration"].get<int64_t>() > kMaxDurationMinutes) {
        sendJson(response, 200, {{"status", 400}, {"error", true}, {"msg", "Duration must be at most 7 days (10080 minutes)"}});
        return;
    }
    // The rule names its transaction by identifier or by name, as the views print it.
    const std::string named = stringMember(body, "transaction");
    // The name can match a transaction's identifier or its name. Outside acme/shop nothing
    // resolves, so the answer is the not-found message.
    const SampleTransaction* transaction = isShop(request) ? findShopTransaction(named) : nullptr;
    if (transaction == nullptr) {
        sendJson(response, 200,
                 {{"status", 404}, {"error", true}, {"msg", "Transaction \"" + named + "\" was not found"}});
        return;
    }
    const std::string environment = stringMember(body, "env");
    CreatedTracepoint tracepoint;
    // The rule is stored under acme/shop, because that is the only project shopTracepoints reads.
    tracepoint.project = "acme/shop";
    tracepoint.transactionId = transaction->id;
    tracepoint.environment = environment.empty() ? "production" : environment;
    tracepoint.durationMinutes = body["duration"].get<int64_t>();
    tracepoint.callgraph = boolMember(body, "enableCallgraph");
    tracepoint.createdAt = context.now();
    std::string error;
    // addTracepoint assigns tracepoint.id and writes the state file. If it fails, nothing is kept
    // and the answer is a real HTTP 500.
    if (!context.state->addTracepoint(tracepoint, error)) {
        sendJson(response, 500, {{"status", 500}, {"error", true}, {"msg", "The sandbox could not keep it: " + error}});
        return;
    }
    const int64_t id = tracepoint.id;
    // referenceId matches the cid used in the traces_link that tracepointJson builds.
    sendJson(response, 200, {{"status", 200}, {"error", false}, {"id", id}, {"referenceId", "tp-" + std::to_string(id)}});
}

}  // namespace

void registerTracepointsRoutes(httplib::Server& server, const SandboxContext& context) {
    // These groups give the org and the app as matches 1 and 2. The show route adds the tracepoint
    // ID as match 3. The handlers capture context by reference, so context must outlive the
    // server.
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
