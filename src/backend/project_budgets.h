#pragma once
// The "budgets" member of the repository's .quillmar.json: performance
// budgets of `run`, keyed by a pattern of what is profiled.
//
//   { "project": "acme/shop",
//     "budgets": { "*": ["wall=500ms"], "https://*/checkout*": ["wall=300ms", "sql=100ms"] } }
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/result.h"

namespace quillmar::backend {

struct ProjectBudgets {
    std::string file;  // the project file they were read from; empty when there is none
    std::string parseError;  // why the file is not JSON; empty when it is
    // Pattern and its budget expressions, in the order of the file.
    std::vector<std::pair<std::string, std::vector<std::string>>> patterns;
};

// The budgets of the nearest project file, searched upward from the working
// directory (the first .quillmar.json found, whether or not it has budgets).
// A file that is not a JSON object has none, as it has no project (a file
// that is not JSON at all says why in parseError); a "budgets" member that is not an object of string lists is an error.
Result<ProjectBudgets> ReadProjectBudgetsFromWorkingDirectory();

// The budgets member of a project file's text; `file` names it in errors.
Result<ProjectBudgets> parseProjectBudgets(const std::string& file, std::string_view content);

// Whole-text match where '*' stands for any run of characters, '/' included.
bool matchesBudgetPattern(std::string_view pattern, std::string_view text);

}  // namespace quillmar::backend
