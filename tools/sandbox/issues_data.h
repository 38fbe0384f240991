#pragma once
// The sample issue groups of the shop: fatal errors, non-fatal errors and
// slow SQL queries, in the backend's JSON form.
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

// In the order the backend lists them.
const std::vector<SampleIssue>& shopIssues();

// Transaction IDs of the shop as the other sample families use them.
std::string shopTransactionName(int id);

}  // namespace quillmar::sandbox
