/*
 * Serves the shop's project summary, per-service report, per-transaction report and trace list as
 * JSON, computing every figure from slot metrics over a range that ends at the sandbox's now. Each
 * handler first checks the token and then that the request addresses the shop project, answering
 * 404 otherwise. The service and transaction reports share slotsJson and totalJson, so their time
 * series and totals use the same field names. Staging is accepted where an environment is asked
 * for but reports no traffic.
 */
#include "performance_routes.h"

#include <httplib.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "json_response.h"
#include "performance_data.h"
#include "sample_time.h"
#include "sandbox_context.h"
#include "trace_data.h"

namespace quillmar::sandbox {

namespace {

using nlohmann::json;

// Only this environment has traffic; it is also the default environment and the one named in
// transaction criteria.
constexpr const char* kEnvironment = "production";

// Wraps each layer's milliseconds, e.g. sql: 276 becomes sql: {average: 276}; an empty map gives
// an empty object.
json layersJson(const std::map<std::string, double>& layers) {
    json result = json::object();
    for (const auto& [layer, ms] : layers) result[layer] = {{"average", ms}};
    return result;
}

// Keys are the slot start minutes, so the sorted map lists the slots in time order.
json slotsJson(const Metrics& metrics) {
    json slots = json::object();
    for (const auto& [key, slot] : metrics.slots)
        slots[key] = {{"requests", slot.requests},
                      {"errors", slot.errors},
                      {"average", slot.averageMs},
                      {"percentile_95p", slot.percentile95pMs},
                      {"downstream", layersJson(slot.layers)}};
    return slots;
}

// response_time carries the total's 95th percentile rather than its average, and error_rate is the
// percent that failureRate rounds to two decimals.
json totalJson(const Metrics& metrics) {
    return {{"requests", metrics.total.requests},
            {"error_rate", metrics.failureRate()},
            {"average", metrics.total.averageMs},
            {"response_time", metrics.total.percentile95pMs},
            {"downstream", layersJson(metrics.total.layers)}};
}

// A missing or empty parameter means 60 minutes; otherwise atoll parses it, so a non-numeric value
// becomes 0.
int64_t rangeOf(const httplib::Request& request, const char* key) {
    const std::string range = request.get_param_value(key);
    return range.empty() ? 60 : std::atoll(range.c_str());
}

void projectSummary(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return;
    if (!isShop(request)) return sendJson(response, 404, {{"error", "Project not found"}});
    // The environment is not checked against a list: production gets metrics, and any other value,
    // known or not, reports both services with zero requests and a 95th percentile of 0.
    const std::string environment = request.has_param("environment") ? request.get_param_value("environment")
                                                                     : std::string(kEnvironment);
    const int64_t range = rangeOf(request, "range_minutes");
    json services = json::array();
    for (const char* service : {"web", "worker"}) {
        // Nothing runs in staging.
        const Metrics metrics = environment == kEnvironment ? serviceMetrics(service, context.now(), range, context.now()) : Metrics{};
        // The percentile is rounded to whole milliseconds here, while the service report sends it
        // unrounded.
        services.push_back({{"name", service},
                            {"requests", metrics.total.requests},
                            {"percentile_95p", std::llround(metrics.total.percentile95pMs)}});
    }
    sendJson(response, 200,
             {{"project",
               {{"name", "acme/shop"},
                {"range_minutes", range},
                {"default_service", "web"},
                {"environment", environment},
                {"environments", {"production", "staging"}},
                {"services", services}}}});
}

void serviceReport(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return;
    if (!isShop(request)) return sendJson(response, 404, {{"error", "Project not found"}});
    // There is no default service: a missing s reads as empty and gets the 404.
    const std::string service = request.get_param_value("s");
    if (service != "web" && service != "worker") return sendJson(response, 404, {{"error", "Service not found"}});
    const std::string environment = request.has_param("env") ? request.get_param_value("env") : kEnvironment;
    if (environment != kEnvironment && environment != "staging")
        return sendJson(response, 404, {{"error", "Environment not found"}});

    const std::time_t end = context.now();
    const int64_t range = rangeOf(request, "m");
    // End and now are both the sandbox clock, so the release sits the same distance before the
    // range end in every report.
    const Metrics metrics = serviceMetrics(service, end, range, end);
    json critical = json::array();
    for (const auto& transaction : shopTransactions()) {
        if (transaction.service != service) continue;
        // Each transaction is computed over the same range, so the request counts of a service's
        // rows add up to the service total.
        const Metrics own = transactionMetrics(transaction, end, range, end);
        critical.push_back({{"id", transaction.id}, {"name", transaction.name}, {"requests", own.total.requests},
                            {"response_time_average", own.total.averageMs},
                            {"response_time_slowest", transaction.slowestMs}, {"memory", transaction.memoryKB},
                            {"impact", transaction.impact}});
    }
    // Staging metrics are computed but then replaced: by_time and by_transactions become empty
    // arrays and total shows zero requests.
    const bool quiet = environment == "staging";  // nothing runs there
    sendJson(response, 200,
             {{"application",
               {{"by_time", quiet ? json::array() : slotsJson(metrics)},
                {"by_transactions", quiet ? json::array() : critical},
                {"total", quiet ? json{{"requests", 0}, {"downstream", json::array()}} : totalJson(metrics)},
                {"criteria", {{"service", service}, {"environment", environment}, {"end", formatMinute(end)}}}}}});
}

void transactionReport(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return;
    // Any other project fails like an unknown id, with the transaction 404; group 3 is the numeric
    // id from the route pattern.
    const SampleTransaction* transaction =
        isShop(request) ? findShopTransaction(std::atoll(request.matches[3].str().c_str())) : nullptr;
    if (transaction == nullptr) return sendJson(response, 404, {{"error", "Transaction not found"}});
    const std::time_t end = context.now();
    // The criteria always name production, because this route takes no environment parameter.
    const Metrics metrics = transactionMetrics(*transaction, end, rangeOf(request, "m"), end);
    sendJson(response, 200,
             {{"transaction",
               {{"id", transaction->id},
                {"name", transaction->name},
                {"identifier", transaction->identifier},
                {"by_time", slotsJson(metrics)},
                {"total", totalJson(metrics)},
                {"criteria",
                 {{"service", transaction->service}, {"environment", kEnvironment}, {"end", formatMinute(end)}}}}}});
}

// The transaction's sample traces, newest first; their figures are the traces' own.
void transactionTraces(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return;
    // Only the first opId[] value is read; a missing, unknown or non-shop id yields an empty list
    // with status 200, not a 404.
    const SampleTransaction* transaction =
        isShop(request) ? findShopTransaction(std::atoll(request.get_param_value("opId[]").c_str())) : nullptr;
    json traces = json::array();
    if (transaction != nullptr) {
        for (const auto& ref : transaction->traces) {
            const SampleTrace* trace = findSampleTrace(ref.id);
            // Id, date and memory come from the transaction's reference, while the response time
            // and the callgraph flag come from the sample trace itself.
            traces.push_back({{"id", ref.id},
                              {"title", transaction->name},
                              {"date", formatSecond(context.now() - ref.ago)},
                              {"response_time_ms", trace->summary["wallTime"]},
                              {"memory_kb", ref.memoryKB},
                              {"has_callgraph", !trace->calls.empty()}});
        }
    }
    sendJson(response, 200, {{"traces", traces}});
}

}  // namespace

void registerPerformanceRoutes(httplib::Server& server, const SandboxContext& context) {
    // The two groups are the organization and the project; the transaction pattern adds the id as
    // group 3.
    const std::string prefix = R"(/apps/api/([^/]+)/([^/]+))";
    server.Get(prefix + "/project", [&context](const httplib::Request& request, httplib::Response& response) {
        projectSummary(context, request, response);
    });
    server.Get(prefix + "/performance", [&context](const httplib::Request& request, httplib::Response& response) {
        serviceReport(context, request, response);
    });
    server.Get(prefix + R"(/transaction/(\d+))",
               [&context](const httplib::Request& request, httplib::Response& response) {
                   transactionReport(context, request, response);
               });
    server.Get(prefix + "/traces", [&context](const httplib::Request& request, httplib::Response& response) {
        transactionTraces(context, request, response);
    });
}

}  // namespace quillmar::sandbox
