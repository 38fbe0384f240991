#include "commands/issue/list_view.h"

#include <cstdio>

#include <fmt/format.h>

#include "commands/issue/format.h"
#include "commands/issue/text.h"
#include "term/fields.h"
#include "term/formats.h"
#include "term/style.h"

namespace quillmar::commands {

namespace {

constexpr std::string_view kItemIndent = "   ";
constexpr size_t kItemLabelWidth = 17;
const std::string kItemContinuation(kItemIndent.size() + kItemLabelWidth, ' ');

void printItemField(std::string_view label, std::string_view value) {
    printIssueField(kItemIndent, label, kItemLabelWidth, value);
}

void printDimLine(std::string_view text) { std::fputs((terminalDim(text) + "\n").c_str(), stdout); }

}  // namespace

void renderIssueListMessage(std::string_view message, std::string_view label) {
    std::vector<std::string> lines = issueTextLines(message);
    if (isBlankIssueText(message)) lines = {"n/a"};
    printItemField(label, lines.front());
    for (size_t i = 1; i < lines.size(); ++i) std::fputs((kItemContinuation + lines[i] + "\n").c_str(), stdout);
}

void renderSlowSQLListExtra(const IssueSummary& issue) {
    printItemField("Query time", formatSlowSQLDuration(issue.Annotations));
}

void renderIssueListItem(size_t position, const IssueSummary& issue, const issueRendering& rendering) {
    std::fputs((terminalBold(fmt::format("{}. {}", position, issue.ID)) + "\n").c_str(), stdout);
    renderIssueListMessage(issue.Message, rendering.MessageLabel);
    if (rendering.ShowTypeInList) printItemField("Type", rendering.TypeLabel(issue));
    printItemField("Source", emptyIssueValue(issue.Source));
    if (rendering.RenderListExtra) rendering.RenderListExtra(issue);
    printItemField("Occurrences", fmt::format("{} total · {} since release", formatProjectRequestCount(issue.Occurrences),
                                              formatProjectRequestCount(issue.OccurrencesSinceLastRelease)));
    printItemField("Last occurrence", formatIssueTime(issue.LastOccurred));
    printItemField("Level", emptyIssueValue(issue.Level));
    printItemField("Status", emptyIssueValue(issue.Status));
}

void renderIssueList(const IssueList& result, const issueRendering& rendering) {
    printCommandTitle(rendering.Title);
    printIssueField("", "Project", 0, result.Project);
    printIssueField("", "Environment", 0, result.Environment);
    printIssueField("", "Service", 0, formatIssueListService(result.Service));
    printIssueField("", "Status", 0, result.Status);
    if (!result.Level.empty()) printIssueField("", "Level", 0, result.Level);
    if (result.TransactionID > 0) printIssueField("", "Transaction", 0, emptyIssueValue(result.TransactionName));

    printCommandSectionTitle(rendering.GroupsTitle);
    for (size_t i = 0; i < result.Issues.size(); ++i) {
        if (i > 0) std::fputs("\n", stdout);
        renderIssueListItem(i + 1, result.Issues[i], rendering);
    }
    if (result.Issues.empty()) printDimLine(rendering.EmptyMessage);

    const IssuePagination& pagination = result.Pagination;
    printDimLine(fmt::format("Page {} of {} · {} {} groups", pagination.Page, pagination.TotalPages,
                             formatProjectRequestCount(pagination.TotalItems), rendering.Singular));
    if (!result.Issues.empty()) {
        printDimLine(fmt::format("Inspect {} {}: {}", rendering.Article, rendering.Singular,
                                 rendering.ShowCommand(result.Project, result.Issues.front().ID)));
    }
    if (pagination.Page < pagination.TotalPages && rendering.NextPageCommand) {
        printDimLine("Next page: " + rendering.NextPageCommand(result, pagination.Page + 1));
    }
    std::fputs("\n", stdout);
}

}  // namespace quillmar::commands
