#include "performance_routes.h"

#include <httplib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "json_response.h"
#include "sandbox_context.h"
#include "trace_data.h"

namespace quillmar::sandbox {

namespace {

using nlohmann::json;

constexpr const char* kEnvironment = "production";
constexpr const char* kRangeEnd = "2025-03-14 12:00";  // the end of the sample window

struct SampleTransaction {
    int64_t id;
    const char* service;
    const char* name;
    const char* identifier;
    int64_t requests;
    double averageMs;
    double slowestMs;
    int64_t memoryKB;
    double impact;
    json downstream;
    std::vector<json> traces;
};

json trace(const char* id, const char* title, const char* date, int64_t ms, int64_t kb, bool callgraph) {
    return {{"id", id}, {"title", title}, {"date", date}, {"response_time_ms", ms}, {"memory_kb", kb},
            {"has_callgraph", callgraph}};
}

// Checkout waits on SQL and the payment provider (incident 1204, tracepoint
// 3107); search fails often (incident 1187); the stock import is the worker's
// long job (tracepoint 3098).
const std::vector<SampleTransaction>& shopTransactions() {
    static const std::vector<SampleTransaction> transactions = {
        {311, "web", "POST /checkout", "App\\Controller\\CheckoutController::submit", 4210, 842.4, 2310, 18432, 41.2,
         {{"sql", {{"average", 312}}}, {"http", {{"average", 188}}}, {"redis", {{"average", 9}}}},
         {trace(kCheckoutTraceId, "POST /checkout", "2025-03-14 11:11:00", 842, 18432, true),
          trace("7c21e0a9f4b2", "POST /checkout", "2025-03-14 10:54:00", 1207, 19456, false),
          trace("1d88b3e5c6a0", "POST /checkout", "2025-03-14 10:31:00", 688, 17408, false)}},
        {120, "web", "GET /products", "App\\Controller\\ProductController::list", 18250, 244, 980, 12288, 27.5,
         {{"sql", {{"average", 96}}}, {"redis", {{"average", 4}}}},
         {trace(kProductsTraceId, "GET /products", "2025-03-14 11:40:00", 244, 12288, true)}},
        {207, "web", "SearchController::indexAction", "SearchController::indexAction", 2904, 412.6, 5120, 22528, 14.1,
         {{"sql", {{"average", 201}}}, {"http", {{"average", 1}}}},
         {}},
        {402, "worker", "app:import-stock", "app:import-stock", 24, 8120, 12040, 262144, 78.3,
         {{"sql", {{"average", 5480}}}, {"io", {{"average", 940}}}},
         {trace(kLargeTraceId, "app:import-stock", "2025-03-14 09:00:00", 8120, 262144, true)}},
        {518, "worker", "App\\Message\\SendOrderConfirmationHandler", "App\\Message\\SendOrderConfirmationHandler",
         3980, 96.2, 640, 10240, 21.7, {{"email", {{"average", 48}}}}, {}},
    };
    return transactions;
}

const SampleTransaction* findTransaction(int64_t id) {
    for (const auto& transaction : shopTransactions())
        if (transaction.id == id) return &transaction;
    return nullptr;
}

// Four quarter-hour slots before the end of the window, scaled from the totals.
json timeSlots(int64_t requests, double averageMs, const json& downstream) {
    static const char* const keys[] = {"2025-03-14 11:00", "2025-03-14 11:15", "2025-03-14 11:30",
                                       "2025-03-14 11:45"};
    static const double shares[] = {0.22, 0.31, 0.27, 0.20};
    static const double slowdown[] = {0.9, 1.2, 1.05, 0.85};
    json slots = json::object();
    for (int i = 0; i < 4; ++i) {
        const int64_t slotRequests = static_cast<int64_t>(static_cast<double>(requests) * shares[i]);
        json layers = json::object();
        for (const auto& [layer, metric] : downstream.items())
            layers[layer] = {{"average", metric["average"].get<double>() * slowdown[i]}};
        slots[keys[i]] = {{"requests", slotRequests},
                          {"errors", slotRequests / (i == 1 ? 40 : 90)},
                          {"average", averageMs * slowdown[i]},
                          {"percentile_95p", averageMs * slowdown[i] * 2.4},
                          {"downstream", layers}};
    }
    return slots;
}

bool isShop(const httplib::Request& request) {
    return request.matches[1].str() == "acme" && request.matches[2].str() == "shop";
}

std::string rangeOf(const httplib::Request& request, const char* key) {
    const std::string range = request.get_param_value(key);
    return range.empty() ? "60" : range;
}

void projectSummary(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return;
    if (!isShop(request)) return sendJson(response, 404, {{"error", "Project not found"}});
    const std::string environment = request.has_param("environment") ? request.get_param_value("environment")
                                                                     : std::string(kEnvironment);
    json services = json::array();
    for (const char* service : {"web", "worker"}) {
        int64_t requests = 0;
        double slowest = 0;
        for (const auto& transaction : shopTransactions()) {
            if (std::string(transaction.service) != service) continue;
            requests += transaction.requests;
            if (transaction.averageMs * 2.4 > slowest) slowest = transaction.averageMs * 2.4;
        }
        if (environment != kEnvironment) requests = 0;
        services.push_back({{"name", service}, {"requests", requests}, {"percentile_95p", static_cast<int64_t>(slowest)}});
    }
    sendJson(response, 200,
             {{"project",
               {{"name", "acme/shop"},
                {"range_minutes", std::atoll(rangeOf(request, "range_minutes").c_str())},
                {"default_service", "web"},
                {"environment", environment},
                {"environments", {"production", "staging"}},
                {"services", services}}}});
}

json totalsOf(const std::string& service) {
    int64_t requests = 0;
    double weighted = 0;
    for (const auto& transaction : shopTransactions()) {
        if (transaction.service != service) continue;
        requests += transaction.requests;
        weighted += transaction.averageMs * static_cast<double>(transaction.requests);
    }
    const double average = requests > 0 ? weighted / static_cast<double>(requests) : 0;
    json downstream = service == "web" ? json{{"sql", {{"average", 148.2}}}, {"http", {{"average", 61.7}}},
                                              {"redis", {{"average", 5.1}}}}
                                       : json{{"sql", {{"average", 1840}}}, {"email", {{"average", 0.6}}}};
    return {{"requests", requests}, {"error_rate", service == "web" ? 1.84 : 0.12}, {"average", average},
            {"response_time", average * 2.4}, {"downstream", downstream}};
}

void serviceReport(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return;
    if (!isShop(request)) return sendJson(response, 404, {{"error", "Project not found"}});
    const std::string service = request.get_param_value("s");
    if (service != "web" && service != "worker") return sendJson(response, 404, {{"error", "Service not found"}});
    const std::string environment = request.has_param("env") ? request.get_param_value("env") : kEnvironment;
    if (environment != kEnvironment && environment != "staging")
        return sendJson(response, 404, {{"error", "Environment not found"}});

    json total = totalsOf(service);
    json critical = json::array();
    for (const auto& transaction : shopTransactions()) {
        if (transaction.service != service) continue;
        critical.push_back({{"id", transaction.id}, {"name", transaction.name}, {"requests", transaction.requests},
                            {"response_time_average", transaction.averageMs},
                            {"response_time_slowest", transaction.slowestMs}, {"memory", transaction.memoryKB},
                            {"impact", transaction.impact}});
    }
    const bool quiet = environment == "staging";  // nothing runs there
    sendJson(response, 200,
             {{"application",
               {{"by_time", quiet ? json::array() : timeSlots(total["requests"], total["average"], total["downstream"])},
                {"by_transactions", quiet ? json::array() : critical},
                {"total", quiet ? json{{"requests", 0}, {"downstream", json::array()}} : total},
                {"criteria", {{"service", service}, {"environment", environment}, {"end", kRangeEnd}}}}}});
}

void transactionReport(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return;
    const SampleTransaction* transaction = isShop(request) ? findTransaction(std::atoll(request.matches[3].str().c_str())) : nullptr;
    if (transaction == nullptr) return sendJson(response, 404, {{"error", "Transaction not found"}});
    const double failureRate = transaction->id == 207 ? 6.4 : 0.3;
    sendJson(response, 200,
             {{"transaction",
               {{"id", transaction->id},
                {"name", transaction->name},
                {"identifier", transaction->identifier},
                {"by_time", timeSlots(transaction->requests, transaction->averageMs, transaction->downstream)},
                {"total", {{"requests", transaction->requests}, {"error_rate", failureRate},
                           {"average", transaction->averageMs}, {"response_time", transaction->averageMs * 2.4},
                           {"downstream", transaction->downstream}}},
                {"criteria", {{"service", transaction->service}, {"environment", kEnvironment}, {"end", kRangeEnd}}}}}});
}

void transactionTraces(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return;
    const SampleTransaction* transaction =
        isShop(request) ? findTransaction(std::atoll(request.get_param_value("opId[]").c_str())) : nullptr;
    json traces = json::array();
    if (transaction != nullptr)
        for (const auto& entry : transaction->traces) traces.push_back(entry);
    sendJson(response, 200, {{"traces", traces}});
}

}  // namespace

void registerPerformanceRoutes(httplib::Server& server, const SandboxContext& context) {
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
