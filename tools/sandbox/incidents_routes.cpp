/*
 * Serves the incident list and detail routes from three fixed acme/shop incidents whose times are
 * rebuilt from the sandbox clock on each request; projects not named shop have none. Both handlers
 * check the token, resolve the app, then walk a fresh copy of the incidents and add the app_link
 * to each record they return. The list filters by service, environment and status and pages in
 * twenties, while the detail matches the ID as text.
 */
#include "incidents_routes.h"

#include <httplib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "json_response.h"
#include "performance_data.h"
#include "sample_time.h"
#include "sandbox_context.h"
#include "shop_timeline.h"

namespace quillmar::sandbox {

namespace {

// Incidents per list page.
constexpr int kIncidentPageSize = 20;

// `service` repeats the record's service for filtering, and `record` is the JSON sent to clients,
// completed with app_link when served.
struct SampleIncident {
    int id;
    std::string service;
    nlohmann::json record;
};

// Value and threshold arrive as text and are sent as strings.
nlohmann::json alert(std::time_t at, const char* severity, const char* value, const char* threshold) {
    return {{"date", formatSecond(at)}, {"severity", severity}, {"value", value}, {"threshold", threshold}};
}

// Dereferences the lookup, so the ID must be one of the shop transactions.
nlohmann::json transactionOf(int64_t id) {
    const SampleTransaction& transaction = *findShopTransaction(id);
    return {{"id", id}, {"identifier", transaction.identifier}, {"name", transaction.name}};
}

// The shop's story (see shop_timeline.h): checkout got slow after the 1.7.5
// release and the worker's order confirmations started failing after 1.7.4;
// an earlier search outage is closed.
std::vector<SampleIncident> shopIncidents(std::time_t now) {
    // Every time is an offset from `now`. The checkout incident was last updated 90 minutes after
    // it began (5400 s), the worker one 50 minutes ago, and the closed search outage lasted 3700
    // s.
    const std::time_t checkout = now - kCheckoutIncidentAgo;
    const std::time_t checkoutUpdated = checkout + 90 * kMinute;
    const std::time_t worker = now - kWorkerIncidentAgo;
    const std::time_t workerUpdated = now - 50 * kMinute;
    const std::time_t search = now - kSearchIncidentAgo;
    const std::time_t searchEnded = search + 3700;
    // Each incident's alerts are listed newest first.
    return {
        {1204, "web",
         {{"id", 1204}, {"type", "transaction-walltime"}, {"type_label", "Transaction response time"},
          {"title", "CheckoutController::submit is slower than 800 ms"}, {"status", "open"},
          {"start_date", formatSecond(checkout)}, {"last_updated", formatSecond(checkoutUpdated)},
          {"duration_seconds", checkoutUpdated - checkout}, {"threshold", "800 ms"}, {"last_value", "842 ms"},
          {"environment", "production"}, {"service", "web"}, {"transaction", transactionOf(311)},
          {"alerts",
           {alert(checkoutUpdated, "critical", "842", "800"), alert(checkout + 45 * kMinute, "critical", "866", "800"),
            alert(checkout, "warning", "812", "800")}}}},
        {1201, "worker",
         {{"id", 1201}, {"type", "error-rate"}, {"type_label", "Failure rate"},
          {"title", "Failure rate of worker is above 5%"}, {"status", "open"},
          {"start_date", formatSecond(worker)}, {"last_updated", formatSecond(workerUpdated)},
          {"duration_seconds", workerUpdated - worker}, {"threshold", "5 %"}, {"last_value", "7.8 %"},
          {"environment", "production"}, {"service", "worker"},
          {"alerts", {alert(workerUpdated, "critical", "7.8", "5"), alert(worker, "warning", "5.4", "5")}}}},
        {1187, "web",
         {{"id", 1187}, {"type", "transaction-failure-rate"}, {"type_label", "Transaction failure rate"},
          {"title", "SearchController::index fails more than 2%"}, {"status", "closed"},
          {"start_date", formatSecond(search)}, {"end_date", formatSecond(searchEnded)},
          {"last_updated", formatSecond(searchEnded)}, {"duration_seconds", searchEnded - search},
          {"threshold", "2 %"}, {"last_value", "0.4 %"}, {"environment", "production"}, {"service", "web"},
          {"transaction", transactionOf(207)}, {"alerts", {alert(search, "critical", "3.1", "2")}}}},
    };
}

// Decided by the project name alone: any app named shop gets these incidents and every other app
// an empty list.
std::vector<SampleIncident> incidentsOf(const SampleApp& app, std::time_t now) {
    return app.name == "shop" ? shopIncidents(now) : std::vector<SampleIncident>{};
}

std::string incidentLink(const SandboxContext& context, const httplib::Request& request, const SampleApp& app, int id) {
    return context.projectLink(request, app) + "/incidents/" + std::to_string(id);
}

// The backend answers for its own default when asked for a service or
// environment it does not know; clients notice by the echo.
std::string knownOr(const std::string& requested, std::initializer_list<const char*> known, const char* fallback) {
    // Returns `requested` only when it equals one of `known`, else the fallback; s=db gives
    // kDefaultService.
    for (const char* name : known)
        if (requested == name) return requested;
    return fallback;
}

// Criteria echo the values actually applied, so fallbacks are visible to the client.
nlohmann::json incidentCriteria(const SampleApp& app, const std::string& service, const std::string& environment,
                        const std::string& status, int page) {
    return {{"organization", app.organization}, {"application", app.name}, {"environment", environment},
            {"service", service},           {"status", status},         {"page", page}};
}

void listIncidents(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return;
    const SampleApp* app = appOf(context, request, response);
    if (app == nullptr) return;

    // Missing or unknown services fall back to the default.
    std::string service = knownOr(paramOr(request, "s", kDefaultService), {"web", "worker"}, kDefaultService);
    // The project's environments; nothing runs in staging.
    std::string environment =
        knownOr(paramOr(request, "env", kDefaultEnvironment), {"production", "staging"}, kDefaultEnvironment);
    // Status is not validated. The value all disables the filter, and any other value keeps only
    // incidents with exactly that status, so an unknown one yields an empty list.
    std::string status = paramOr(request, "status", "open");
    // atoi gives 0 for non-numbers, and max raises anything below 1 to 1.
    int page = std::max(1, std::atoi(paramOr(request, "page", "1").c_str()));

    nlohmann::json matching = nlohmann::json::array();
    // incidentsOf returns a fresh vector, so writing app_link into each record changes only this
    // request's copy.
    for (auto& incident : incidentsOf(*app, context.now())) {
        if (incident.service != service || incident.record["environment"] != environment) continue;
        if (status != "all" && incident.record["status"] != status) continue;
        incident.record["app_link"] = incidentLink(context, request, *app, incident.id);
        matching.push_back(incident.record);
    }
    const int total = static_cast<int>(matching.size());
    // Ceiling division with at least one page: 0 or 20 matches give 1 page, and 21 give 2.
    const int totalPages = std::max(1, (total + kIncidentPageSize - 1) / kIncidentPageSize);
    nlohmann::json pageItems = nlohmann::json::array();
    // A page past the last gets no items but keeps its number in the echo.
    if (page <= totalPages)
        for (int i = (page - 1) * kIncidentPageSize; i < std::min(total, page * kIncidentPageSize); ++i)
            pageItems.push_back(matching[i]);

    sendJson(response, 200,
             {{"incidents", pageItems},
              {"criteria", incidentCriteria(*app, service, environment, status, page)},
              {"pagination", {{"page", page}, {"total_pages", totalPages}, {"total_items", total}}},
              {"app_link", context.projectLink(request, *app) + "/incidents"}});
}

void showIncident(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return;
    const SampleApp* app = appOf(context, request, response);
    if (app == nullptr) return;

    for (auto& incident : incidentsOf(*app, context.now())) {
        // IDs are compared as text, so 01204 does not find 1204.
        if (std::to_string(incident.id) != request.matches[3].str()) continue;
        incident.record["app_link"] = incidentLink(context, request, *app, incident.id);
        // Criteria name the default environment and page 1 with the incident's own service and
        // status, whatever the incident's environment.
        sendJson(response, 200,
                 {{"incident", incident.record},
                  {"criteria", incidentCriteria(*app, incident.service, kDefaultEnvironment,
                                        incident.record["status"].get<std::string>(), 1)}});
        return;
    }
    sendJson(response, 404, {{"error", "Incident not found"}});
}

}  // namespace

// The handlers capture `context` by reference, so it must outlive the server.
void registerIncidentRoutes(httplib::Server& server, const SandboxContext& context) {
    server.Get(R"(/apps/api/([^/]+)/([^/]+)/incidents)",
               [&context](const httplib::Request& request, httplib::Response& response) {
                   listIncidents(context, request, response);
               });
    server.Get(R"(/apps/api/([^/]+)/([^/]+)/incidents/([^/]+))",
               [&context](const httplib::Request& request, httplib::Response& response) {
                   showIncident(context, request, response);
               });
}

}  // namespace quillmar::sandbox
