/*
 * Reads the budgets of the nearest project file and matches budget patterns against what is
 * profiled. ReadProjectBudgetsFromWorkingDirectory walks from the working directory toward the
 * root, stops at the first project file and hands its text to parseProjectBudgets. The parser uses
 * an order-keeping JSON type, so patterns stay in file order. Text that is not JSON is reported in
 * parseError, while a malformed budgets member fails the call.
 */
#include "backend/project_budgets.h"

#include <unistd.h>

#include <climits>

#include <nlohmann/json.hpp>

#include "backend/settings.h"
#include "util/files.h"
#include "util/strings.h"

namespace quillmar::backend {

namespace {

// Keys of the project file match without regard to case.
const nlohmann::ordered_json* findMember(const nlohmann::ordered_json& object, std::string_view name) {
    // A linear scan over lowercased ASCII keys; when two keys differ only in case, the first in
    // file order wins.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (toLowerAscii(it.key()) == toLowerAscii(name)) return &it.value();
    return nullptr;
}

Error malformed(const std::string& file, const std::string& what) {
    return Error{file + ": \"budgets\" " + what +
                 "; it maps a name or URL pattern to a list of budget expressions, such as "
                 "{\"*\": [\"wall=300ms\", \"sql=100ms\"]}"};
}

}  // namespace

Result<ProjectBudgets> parseProjectBudgets(const std::string& file, std::string_view content) {
    ProjectBudgets budgets;
    budgets.file = file;
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(content);
    } catch (const nlohmann::json::parse_error& error) {
        // "[json.exception.parse_error.101] parse error at line 1, ...": the library's tag is left out.
        std::string text = error.what();
        if (text.starts_with("[json.exception.")) text.erase(0, text.find("] ") + 2);
        // Returns success with no patterns, so the caller learns why only through parseError.
        budgets.parseError = text;
        return budgets;
    }
    // A JSON array or scalar yields no budgets and no error.
    if (!document.is_object()) return budgets;
    const nlohmann::ordered_json* member = findMember(document, "budgets");
    // A null budgets member counts as absent.
    if (!member || member->is_null()) return budgets;
    if (!member->is_object()) return malformed(file, "must be an object");
    for (const auto& [pattern, list] : member->items()) {
        if (!list.is_array()) return malformed(file, "of \"" + pattern + "\" must be a list");
        std::vector<std::string> expressions;
        for (const auto& expression : list) {
            if (!expression.is_string()) return malformed(file, "of \"" + pattern + "\" must list strings");
            expressions.push_back(expression.get<std::string>());
        }
        // An empty list is still kept, as a pattern with no expressions.
        budgets.patterns.emplace_back(pattern, std::move(expressions));
    }
    return budgets;
}

Result<ProjectBudgets> ReadProjectBudgetsFromWorkingDirectory() {
    char cwd[PATH_MAX];
    // A working directory that cannot be read, such as one longer than PATH_MAX, gives no budgets
    // rather than an error.
    if (!::getcwd(cwd, sizeof cwd)) return ProjectBudgets{};
    std::string directory = cleanPath(cwd);
    while (true) {
        const std::string file = directory + "/" + kProjectSettingsFileName;
        // The first existing file ends the search even if it has no budgets; failing to read it is
        // an error.
        if (pathExists(file)) {
            auto content = readFile(file);
            if (!content) return Error{"Could not read " + file + ": " + content.errorText()};
            return parseProjectBudgets(file, *content);
        }
        std::string parent = parentDirectory(directory);
        // The walk ends once parentDirectory no longer changes the path.
        if (parent == directory) return ProjectBudgets{};
        directory = parent;
    }
}

bool matchesBudgetPattern(std::string_view pattern, std::string_view text) {
    // Greedy match with backtracking to the last '*'.
    size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        // Example: a*b against axbb. The b first matches at index 2, text is left over, and
        // backtracking retries the star from index 3, so the pattern's b lands on the final b.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace quillmar::backend
