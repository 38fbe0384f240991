#include "commands/issue/list_view.h"

#include <fmt/format.h>

#include "commands/issue/follow_ups.h"
#include "commands/issue/format.h"
#include "commands/issue/group_json.h"
#include "commands/issue/text.h"
#include "term/fields.h"
#include "term/formats.h"
#include "term/style.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

constexpr std::string_view kItemIndent = "   ";
constexpr size_t kItemLabelWidth = 17;
const std::string kItemContinuation(kItemIndent.size() + kItemLabelWidth, ' ');

void printItemField(Output& out, std::string_view label, std::string_view value) {
    printIssueField(out, kItemIndent, label, kItemLabelWidth, value);
}

}  // namespace

cli::ViewPtr issueListView(IssueList list, const issueRendering& rendering) {
    return cli::makeView(
        std::move(list), [&rendering](Output& out, const IssueList& shown) { renderIssueList(out, shown, rendering); },
        [&rendering](JsonDocument& doc, const IssueList& shown) { writeIssueListJson(doc, shown, rendering); });
}

void renderIssueListMessage(Output& out, std::string_view message, std::string_view label) {
    std::vector<std::string> lines = splitLines(message);
    if (isBlankIssueText(message)) lines = {"n/a"};
    printItemField(out, label, lines.front());
    for (size_t i = 1; i < lines.size(); ++i) out.write(kItemContinuation + lines[i] + "\n");
}

void renderSlowSQLListExtra(Output& out, const IssueSummary& issue) {
    printItemField(out, "Query time", formatSlowSQLDuration(issue.Annotations));
}

void renderIssueListItem(Output& out, size_t position, const IssueSummary& issue, const issueRendering& rendering) {
    out.write(terminalBold(fmt::format("{}. {}", position, issue.ID)) + "\n");
    renderIssueListMessage(out, issue.Message, rendering.MessageLabel);
    if (rendering.ShowTypeInList) printItemField(out, "Type", rendering.TypeLabel(issue));
    printItemField(out, "Source", emptyIssueValue(issue.Source));
    if (rendering.RenderListExtra) rendering.RenderListExtra(out, issue);
    printItemField(out, "Occurrences", fmt::format("{} total · {} since release", formatProjectRequestCount(issue.Occurrences),
                                              formatProjectRequestCount(issue.OccurrencesSinceLastRelease)));
    printItemField(out, "Last occurrence", formatIssueTime(issue.LastOccurred));
    printItemField(out, "Level", emptyIssueValue(issue.Level));
    printItemField(out, "Status", emptyIssueValue(issue.Status));
}

void renderIssueList(Output& out, const IssueList& result, const issueRendering& rendering) {
    printCommandTitle(out, rendering.Title);
    printIssueField(out, "", "Project", 0, result.Project);
    printIssueField(out, "", "Environment", 0, result.Environment);
    printIssueField(out, "", "Service", 0, formatServiceFilter(result.Service));
    printIssueField(out, "", "Status", 0, result.Status);
    if (!result.Level.empty()) printIssueField(out, "", "Level", 0, result.Level);
    if (result.TransactionID > 0) printIssueField(out, "", "Transaction", 0, emptyIssueValue(result.TransactionName));

    printCommandSectionTitle(out, rendering.GroupsTitle);
    for (size_t i = 0; i < result.Issues.size(); ++i) {
        if (i > 0) out.write("\n");
        renderIssueListItem(out, i + 1, result.Issues[i], rendering);
    }
    if (result.Issues.empty()) out.dimLine(rendering.EmptyMessage);

    const IssuePagination& pagination = result.Pagination;
    out.dimLine(fmt::format("Page {} of {} · {} {} groups", pagination.Page, pagination.TotalPages,
                             formatProjectRequestCount(pagination.TotalItems), rendering.Singular));
    printFollowUps(out, issueListFollowUps(result, rendering), FlagQuoting::WholeWord);
    out.write("\n");
}

void writeIssueListJson(JsonDocument& doc, const IssueList& list, const issueRendering& rendering) {
    wire::Writer& writer = doc.writer();
    writeIssueMember(writer, "project", list.Project);
    writeIssueMember(writer, "environment", list.Environment);
    writeIssueMember(writer, "service", list.Service);
    writeIssueMember(writer, "status", list.Status);
    writeTextOrNull(writer, "level", list.Level);
    writer.key("transaction");
    if (list.TransactionID > 0) {
        writer.beginObject();
        writeIssueMember(writer, "id", list.TransactionID);
        writeIssueMember(writer, "name", list.TransactionName);
        writer.endObject();
    } else {
        writer.null();
    }
    writeIssueMember(writer, "page", list.Pagination.Page);
    writeIssueMember(writer, "totalPages", list.Pagination.TotalPages);
    writeIssueMember(writer, "totalItems", list.Pagination.TotalItems);
    writer.key(rendering.JsonItemsKey);
    writer.beginArray();
    for (const auto& issue : list.Issues) {
        writer.beginObject();
        writeIssueSummaryMembers(writer, issue);
        if (issue.Kind == kIssueKindSlowSQL)
            writeIssueQueryTimeMember(writer, slowSQLDurationMicroseconds(issue.Annotations));
        writer.endObject();
    }
    writer.endArray();
    doc.commands("followUps", followUpWords(issueListFollowUps(list, rendering)));
}

void writeIssueSummaryJson(wire::Writer& writer, const IssueSummary& issue) {
    writer.beginObject();
    writeIssueSummaryMembers(writer, issue);
    writer.endObject();
}

}  // namespace quillmar::commands
