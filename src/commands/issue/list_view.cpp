/*
 * Renders an issue list as text and as the --json document. issueListView binds both renderers to
 * the family's presentation record. renderIssueList prints the filter header, each group through
 * renderIssueListItem, and then the pagination and follow-up lines. writeIssueListJson writes the
 * same data, with groups converted through issueGroupJson. Both outputs take their suggestions
 * from issueListFollowUps, so text and JSON offer the same commands.
 */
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

// Items use a 3-space indent and a 17-wide label, so values start at column 21.
constexpr std::string_view kItemIndent = "   ";
constexpr size_t kItemLabelWidth = 17;
// Twenty blanks (3 + 17), so later message lines line up under the first value.
const std::string kItemContinuation(kItemIndent.size() + kItemLabelWidth, ' ');

void printItemField(Output& out, std::string_view label, std::string_view value) {
    printIssueField(out, kItemIndent, label, kItemLabelWidth, value);
}

}  // namespace

cli::ViewPtr issueListView(IssueList list, const issueRendering& rendering) {
    // Both lambdas hold the rendering by reference, so the record must outlive the view; the three
    // family records are namespace-scope constants.
    return cli::makeView(
        std::move(list), [&rendering](Output& out, const IssueList& shown) { renderIssueList(out, shown, rendering); },
        [&rendering](JsonDocument& doc, const IssueList& shown) { writeIssueListJson(doc, shown, rendering); });
}

void renderIssueListMessage(Output& out, std::string_view message, std::string_view label) {
    std::vector<std::string> lines = splitLines(message);
    // A blank message prints as a single "n/a" line.
    if (isBlankIssueText(message)) lines = {"n/a"};
    printItemField(out, label, lines.front());
    // Each line after the first gets the continuation indent and no label.
    for (size_t i = 1; i < lines.size(); ++i) out.write(kItemContinuation + lines[i] + "\n");
}

void renderSlowSQLListExtra(Output& out, const IssueSummary& issue) {
    printItemField(out, "Query time", formatSlowSQLDuration(issue.Annotations));
}

// Field order matters: the family's optional extra line, the query time for slow SQL, comes before
// Occurrences.
void renderIssueListItem(Output& out, size_t position, const IssueSummary& issue, const issueRendering& rendering) {
    out.write(terminalBold(fmt::format("{}. {}", position, issue.ID)) + "\n");
    renderIssueListMessage(out, issue.Message, rendering.MessageLabel);
    // Only families whose record sets ShowTypeInList print a Type line.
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
    // The Level line appears only when a level filter was applied.
    if (!result.Level.empty()) printIssueField(out, "", "Level", 0, result.Level);
    // When filtering by transaction, the header shows the transaction's name and not its ID.
    if (result.TransactionID > 0) printIssueField(out, "", "Transaction", 0, emptyIssueValue(result.TransactionName));

    printCommandSectionTitle(out, rendering.GroupsTitle);
    for (size_t i = 0; i < result.Issues.size(); ++i) {
        // A blank line separates items, with none before the first.
        if (i > 0) out.write("\n");
        renderIssueListItem(out, i + 1, result.Issues[i], rendering);
    }
    if (result.Issues.empty()) out.dimLine(rendering.EmptyMessage);

    const IssuePagination& pagination = result.Pagination;
    // Shows the page numbers together with the total number of groups across all pages, not just
    // this page.
    out.dimLine(fmt::format("Page {} of {} · {} {} groups", pagination.Page, pagination.TotalPages,
                             formatProjectRequestCount(pagination.TotalItems), rendering.Singular));
    printFollowUps(out, issueListFollowUps(result, rendering), FlagQuoting::WholeWord);
    out.write("\n");
}

namespace {

// The transaction the list is filtered by.
struct IssueListTransaction {
    int64_t id = 0;
    std::string name;
};

// The transaction object carries the keys "id" and "name".
inline auto wireFields(const IssueListTransaction*) {
    return std::tuple{wire::field("id", &IssueListTransaction::id), wire::field("name", &IssueListTransaction::name)};
}

}  // namespace

void writeIssueListJson(JsonDocument& doc, const IssueList& list, const issueRendering& rendering) {
    std::optional<IssueListTransaction> transaction;
    // When there is no transaction filter, the optional stays empty.
    if (list.TransactionID > 0) transaction = IssueListTransaction{list.TransactionID, list.TransactionName};
    std::vector<IssueGroupJson> groups;
    for (const auto& issue : list.Issues) {
        groups.push_back(issueGroupJson(issue));
        // Only slow SQL groups get queryTimeMs. Other groups leave it absent, and OmitAbsent drops
        // the key. A slow SQL group without a usable duration gets an empty inner value, which the
        // header describes as null.
        if (issue.Kind == kIssueKindSlowSQL)
            groups.back().queryTimeMs = queryTimeMs(slowSQLDurationMicroseconds(issue.Annotations));
    }
    // The key for the groups array differs by family: "errors", "nonFatals" or "slowSqls".
    doc.member("project", list.Project)
        .member("environment", list.Environment)
        .member("service", list.Service)
        .member("status", list.Status)
        .textOrNull("level", list.Level)
        .member("transaction", transaction)
        .member("page", list.Pagination.Page)
        .member("totalPages", list.Pagination.TotalPages)
        .member("totalItems", list.Pagination.TotalItems)
        .member(rendering.JsonItemsKey, groups)
        .commands("followUps", followUpWords(issueListFollowUps(list, rendering)));
}

}  // namespace quillmar::commands
