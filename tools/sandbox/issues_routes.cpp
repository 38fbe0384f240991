/*
 * Serves the issue list and issue detail endpoints from the sample issue data, with org and
 * project taken from the first two capture groups of each route. Both handlers first go through
 * knownProject, which checks the token and that the app exists. listIssues keeps the project's
 * groups that pass every filter and returns one page of 25 summaries. showIssue returns the first
 * group matching both id and kind, with its details merged into the summary. The handlers hold the
 * context by reference, so it must outlive the server.
 */
#include "issues_routes.h"

#include <httplib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "issues_data.h"
#include "json_response.h"
#include "sandbox_context.h"

namespace quillmar::sandbox {

namespace {

constexpr int kIssuePageSize = 25;
// Used when no env parameter is given; groups whose environments lack it are left out of the list.
const char* const kConfiguredEnvironment = "production";

bool contains(const std::vector<std::string>& values, const std::string& value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Only the shop has recorded issues; other known projects have none.
bool knownProject(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!requireToken(context, request, response)) return false;
    // When requireToken fails, the handler returns at once without sending the 404 here.
    if (context.dataset.findApp(request.matches[1].str(), request.matches[2].str())) return true;
    sendJson(response, 404, {{"error", "Application not found"}});
    return false;
}

std::string param(const httplib::Request& request, const char* name, const std::string& fallback = "") {
    return request.has_param(name) ? request.get_param_value(name) : fallback;
}

void listIssues(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!knownProject(context, request, response)) return;
    const std::string kind = param(request, "issueType");
    if (kind != "error" && kind != "non-fatals" && kind != "slowsql") {
        sendJson(response, 400, {{"error", "Unknown issue type"}});
        return;
    }
    const std::string status = param(request, "status", "open");
    const std::string environment = param(request, "env", kConfiguredEnvironment);
    const std::string service = param(request, "s", "__all");
    const std::string level = param(request, "level");
    // std::atoi yields 0 for an absent or non-numeric value, which turns the transaction filter
    // off; httplib's get_param_value returns only the first of repeated values.
    const int transaction = std::atoi(param(request, "transactionIds[]").c_str());
    // Zero, negative or non-numeric pages become page 1.
    const int page = std::max(1, std::atoi(param(request, "page", "1").c_str()));

    std::vector<nlohmann::json> matching;
    const std::string project = request.matches[1].str() + "/" + request.matches[2].str();
    for (const auto& issue : projectIssues(project, context.now())) {
        if (issue.kind != kind) continue;
        // "all" turns the status filter off; without the parameter only open groups are listed.
        if (status != "all" && issue.status != status) continue;
        if (!contains(issue.environments, environment)) continue;
        if (service != "__all" && !contains(issue.services, service)) continue;
        if (!level.empty() && issue.level != level) continue;
        if (transaction > 0 &&
            std::find(issue.transactionIds.begin(), issue.transactionIds.end(), transaction) ==
                issue.transactionIds.end()) {
            continue;
        }
        matching.push_back(issue.summary);
    }
    const int total = static_cast<int>(matching.size());
    // Ceiling division with a floor of one page: 0 matches give 1 page, and 26 give (26 + 24) / 25
    // = 2.
    const int totalPages = std::max(1, (total + kIssuePageSize - 1) / kIssuePageSize);
    nlohmann::json issues = nlohmann::json::array();
    // A page past the last yields an empty issues array while still echoing the requested page.
    // For page 2 of 26 matches, i runs from 25 to min(26, 50) = 26, giving one summary.
    if (page <= totalPages)
        for (int i = (page - 1) * kIssuePageSize; i < std::min(total, page * kIssuePageSize); ++i) issues.push_back(matching[i]);

    nlohmann::json criteria = {{"environment", environment}, {"service", service}, {"status", status}};
    if (!level.empty()) criteria["level"] = level;
    // The name is empty when the id is not a known shop transaction.
    if (transaction > 0) criteria["transactionName"] = shopTransactionName(transaction);
    sendJson(response, 200,
             {{"issues", issues},
              {"criteria", criteria},
              {"pagination", {{"page", page}, {"totalPages", totalPages}, {"totalItems", total}}}});
}

void showIssue(const SandboxContext& context, const httplib::Request& request, httplib::Response& response) {
    if (!knownProject(context, request, response)) return;
    // The third route group is (.+), so it takes the whole rest of the path, slashes included.
    const std::string id = request.matches[3];  // unescaped: IDs may hold slashes
    // Unlike the list, a missing issueType defaults to "error" here; the same id under another
    // kind does not match.
    const std::string kind = param(request, "issueType", "error");
    const std::string project = request.matches[1].str() + "/" + request.matches[2].str();
    for (const auto& issue : projectIssues(project, context.now())) {
        if (issue.summary["id"] != id || issue.kind != kind) continue;
        nlohmann::json group = issue.summary;
        // Members present in both are overwritten by the value from details.
        group.update(issue.details);
        sendJson(response, 200, {{"issue", group}, {"criteria", {{"status", issue.status}}}});
        return;
    }
    sendJson(response, 404, {{"error", "Issue not found"}});
}

}  // namespace

void registerIssuesRoutes(httplib::Server& server, const SandboxContext& context) {
    // The two routes do not overlap, because [^/]+ keeps the list route from matching a path that
    // carries an id.
    server.Get(R"(/apps/api/([^/]+)/([^/]+)/issues)",
               [&context](const httplib::Request& request, httplib::Response& response) {
                   listIssues(context, request, response);
               });
    server.Get(R"(/apps/api/([^/]+)/([^/]+)/issues/(.+))",
               [&context](const httplib::Request& request, httplib::Response& response) {
                   showIssue(context, request, response);
               });
}

}  // namespace quillmar::sandbox
