#include "commands/issue/rendering.h"
#include "commands/layers.h"

#include <array>
#include <vector>

#include "commands/issue/detail_view.h"
#include "commands/issue/format.h"
#include "commands/issue/list_view.h"
#include "term/quote.h"
#include "util/strings.h"

namespace quillmar::commands {

std::string errorTypeLabel(const IssueSummary& issue) {
    if (issue.Type.empty()) return emptyIssueValue(issue.ExceptionType);
    if (!issue.ExceptionType.empty() && issue.ExceptionType != issue.Type) {
        return issue.Type + " (" + issue.ExceptionType + ")";
    }
    return issue.Type;
}

std::string issueShowCommand(std::string_view command, const std::string& project, const std::string& id) {
    const char* separator = startsWith(id, "-") ? " -- " : " ";
    return std::string(command) + " " + shellQuote(project) + separator + shellQuote(id);
}

std::string issueNextPageCommand(std::string_view command, const IssueList& result, int64_t page) {
    std::vector<std::string> words{std::string(command), shellQuote(result.Project)};
    if (!result.Environment.empty()) words.push_back(shellQuote("--environment=" + result.Environment));
    if (!result.Service.empty() && result.Service != "__all") words.push_back(shellQuote("--service=" + result.Service));
    if (result.TransactionID > 0) words.push_back("--transaction=" + std::to_string(result.TransactionID));
    if (!result.Level.empty()) words.push_back(shellQuote("--level=" + result.Level));
    if (!result.Status.empty()) words.push_back(shellQuote("--status=" + result.Status));
    words.push_back("--page=" + std::to_string(page));
    return join(words, " ");
}

namespace {

constexpr std::array<std::string_view, 1> kSlowSQLHiddenAnnotations{"duration"};

}  // namespace

const issueRendering errorRendering{
    .Title = "Quillmar Errors",
    .GroupsTitle = "ERROR GROUPS",
    .Singular = "error",
    .Article = "an",
    .IDLabel = "Error ID",
    .MessageLabel = "Message",
    .ShowTypeInList = true,
    .ShowTypeInDetails = true,
    .EmptyMessage = "No error groups matched these filters.",
    .TypeLabel = errorTypeLabel,
    .ShowCommand = [](const std::string& project,
                      const std::string& id) { return issueShowCommand("quillmar error show", project, id); },
    .NextPageCommand = [](const IssueList& result,
                          int64_t page) { return issueNextPageCommand("quillmar error list", result, page); },
    .RenderListExtra = nullptr,
    .RenderHeaderExtra = nullptr,
    .RenderOccurrence = renderErrorOccurrence,
    .HiddenAnnotations = {},
};

const issueRendering nonFatalRendering{
    .Title = "Quillmar Non-Fatals",
    .GroupsTitle = "NON-FATAL GROUPS",
    .Singular = "non-fatal",
    .Article = "a",
    .IDLabel = "Non-fatal ID",
    .MessageLabel = "Message",
    .ShowTypeInList = false,
    .ShowTypeInDetails = false,
    .EmptyMessage = "No non-fatal groups matched these filters.",
    .TypeLabel = errorTypeLabel,
    .ShowCommand = [](const std::string& project,
                      const std::string& id) { return issueShowCommand("quillmar non-fatal show", project, id); },
    .NextPageCommand = [](const IssueList& result,
                          int64_t page) { return issueNextPageCommand("quillmar non-fatal list", result, page); },
    .RenderListExtra = nullptr,
    .RenderHeaderExtra = nullptr,
    .RenderOccurrence = renderErrorOccurrence,
    .HiddenAnnotations = {},
};

const issueRendering slowSQLRendering{
    .Title = "Quillmar Slow SQLs",
    .GroupsTitle = "SLOW SQL GROUPS",
    .Singular = "slow SQL",
    .Article = "a",
    .IDLabel = "Slow SQL ID",
    .MessageLabel = "Query",
    .ShowTypeInList = false,
    .ShowTypeInDetails = false,
    .EmptyMessage = "No slow SQL groups matched these filters.",
    .TypeLabel = errorTypeLabel,
    .ShowCommand = [](const std::string& project,
                      const std::string& id) { return issueShowCommand("quillmar slow-sql show", project, id); },
    .NextPageCommand = [](const IssueList& result,
                          int64_t page) { return issueNextPageCommand("quillmar slow-sql list", result, page); },
    .RenderListExtra = renderSlowSQLListExtra,
    .RenderHeaderExtra = renderSlowSQLHeaderExtra,
    .RenderOccurrence = renderSlowSQLOccurrence,
    .HiddenAnnotations = kSlowSQLHiddenAnnotations,
};

}  // namespace quillmar::commands
