#include "commands/issue/rendering.h"
#include "commands/layers.h"

#include <array>
#include <vector>

#include "commands/issue/detail_view.h"
#include "commands/issue/format.h"
#include "commands/issue/list_view.h"
#include "util/strings.h"

namespace quillmar::commands {

std::string errorTypeLabel(const IssueSummary& issue) {
    if (issue.Type.empty()) return emptyIssueValue(issue.ExceptionType);
    if (!issue.ExceptionType.empty() && issue.ExceptionType != issue.Type) {
        return issue.Type + " (" + issue.ExceptionType + ")";
    }
    return issue.Type;
}

CommandWords issueRendering::ShowWords(const std::string& project, const std::string& id) const {
    CommandWords words{"quillmar", std::string(Command), "show", project};
    if (startsWith(id, "-")) words.push_back("--");
    words.push_back(id);
    return words;
}

std::string issueRendering::ShowCommand(const std::string& project, const std::string& id) const {
    return quotedCommandLine(ShowWords(project, id), FlagQuoting::WholeWord);
}

CommandWords issueRendering::NextPageWords(const IssueList& result, int64_t page) const {
    CommandWords words{"quillmar", std::string(Command), "list", result.Project};
    if (!result.Environment.empty()) words.push_back("--environment=" + result.Environment);
    if (!result.Service.empty() && result.Service != "__all") words.push_back("--service=" + result.Service);
    if (result.TransactionID > 0) words.push_back("--transaction=" + std::to_string(result.TransactionID));
    if (!result.Level.empty()) words.push_back("--level=" + result.Level);
    if (!result.Status.empty()) words.push_back("--status=" + result.Status);
    words.push_back("--page=" + std::to_string(page));
    return words;
}

std::string issueRendering::NextPageCommand(const IssueList& result, int64_t page) const {
    return quotedCommandLine(NextPageWords(result, page), FlagQuoting::WholeWord);
}

std::vector<FollowUp> issueRendering::ListFollowUps(const IssueList& result) const {
    std::vector<FollowUp> followUps;
    if (!result.Issues.empty()) {
        followUps.push_back({"Inspect " + std::string(Article) + " " + std::string(Singular),
                             ShowWords(result.Project, result.Issues.front().ID)});
    }
    const IssuePagination& pagination = result.Pagination;
    if (pagination.Page < pagination.TotalPages) {
        followUps.push_back({"Next page", NextPageWords(result, pagination.Page + 1)});
    }
    return followUps;
}

namespace {

constexpr std::array<std::string_view, 1> kSlowSQLHiddenAnnotations{"duration"};

}  // namespace

const issueRendering errorRendering{
    .Command = "error",
    .JsonItemsKey = "errors",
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
    .RenderListExtra = nullptr,
    .RenderHeaderExtra = nullptr,
    .RenderOccurrence = renderErrorOccurrence,
    .HiddenAnnotations = {},
};

const issueRendering nonFatalRendering{
    .Command = "non-fatal",
    .JsonItemsKey = "nonFatals",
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
    .RenderListExtra = nullptr,
    .RenderHeaderExtra = nullptr,
    .RenderOccurrence = renderErrorOccurrence,
    .HiddenAnnotations = {},
};

const issueRendering slowSQLRendering{
    .Command = "slow-sql",
    .JsonItemsKey = "slowSqls",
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
    .RenderListExtra = renderSlowSQLListExtra,
    .RenderHeaderExtra = renderSlowSQLHeaderExtra,
    .RenderOccurrence = renderSlowSQLOccurrence,
    .HiddenAnnotations = kSlowSQLHiddenAnnotations,
};

}  // namespace quillmar::commands
