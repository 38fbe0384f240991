#pragma once
// The sample issue groups of the shop: fatal errors, non-fatal errors and
// slow SQL queries, in the backend's JSON form.
#include <ctime>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillmar::sandbox {

struct SampleIssue {
    std::string kind;             // "error", "non-fatals" or "slowsql"
    std::string level;            // the group's issueType
    std::string status;           // "open", "resolved" or "ignored"
    std::vector<std::string> environments;
    std::vector<std::string> services;
    std::vector<int> transactionIds;
    nlohmann::json summary;       // the list form
    nlohmann::json details;       // the members only the detail answer has
};

// In the order the backend lists them, their times relative to `now`: the
// shop's story and everyday errors, and the blog's several hundred groups.
// Projects without issues have none.
std::vector<SampleIssue> projectIssues(const std::string& project, std::time_t now);
std::vector<SampleIssue> shopIssues(std::time_t now);

// The identifier of the shop's transaction `id` (empty when unknown): issue
// groups name transactions by it, as traces and tracepoints do.
std::string shopTransactionName(int id);

}  // namespace quillmar::sandbox
