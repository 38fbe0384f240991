/*
 * Runs the issue list commands. listIssues validates the transaction filter, loads settings and
 * resolves the project. It then fetches one page, or every page, of groups of the given kind,
 * orders them locally when a sort key is set, and wraps the result in the list view. The family
 * entry points only choose the kind and presentation record; non-fatals also rename one level
 * value.
 */
#include "backend/issue_wire.h"
#include "backend/every_page.h"
#include "backend/issues.h"
#include "commands/common.h"
#include "commands/issue/issue.h"
#include "commands/issue/format.h"
#include "commands/issue/list_view.h"
#include "commands/list_order.h"

namespace quillmar::commands {

namespace {

// 0 for an empty value: no transaction filter.
int64_t parseTransactionFilter(const std::string& value) {
    // An empty value maps to 0, which downstream "> 0" checks treat as no filter.
    if (value.empty()) return 0;
    auto id = parseIssueInteger(value);
    // Zero and negative values are rejected along with non-numbers, because 0 is reserved for no
    // filter.
    if (!id || *id <= 0)
        throw cli::NewCommandError(cli::ExitStatus::BadInput, "--transaction must be a positive integer");
    return *id;
}

// An empty or unknown key matches no branch, so the groups keep the order they were received in.
void orderIssues(std::vector<IssueSummary>& issues, const std::string& key, bool reverse) {
    if (key == "occurrences")
        orderBy(issues, [](const IssueSummary& issue) { return issue.Occurrences; }, reverse);
    else if (key == "since-release")
        orderBy(issues, [](const IssueSummary& issue) { return issue.OccurrencesSinceLastRelease; }, reverse);
    else if (key == "last-seen")
        orderBy(issues, [](const IssueSummary& issue) { return timeKey(issue.LastOccurred); }, reverse);
    else if (key == kQueryTimeSortKey)
        orderBy(issues, [](const IssueSummary& issue) { return slowSQLDurationMicroseconds(issue.Annotations); },
                reverse);
}

}  // namespace

cli::ViewPtr listIssues(const IssueListOptions& options, const IssueKind& kind, const issueRendering& rendering) {
    // Parsed first so that a bad --transaction fails before settings are loaded or the backend is
    // called.
    const int64_t transactionID = parseTransactionFilter(options.transaction);

    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {options.project, false});

    IssueFilters filters{.Environment = options.environment,
                         .Service = options.service,
                         .Status = options.status,
                         .Level = options.level,
                         .Page = options.page,
                         .TransactionID = transactionID};
    // Each call copies the filters and overrides only Page, so every page fetched for --all uses
    // the same filters. The lambda captures locals by reference, so it must only be called within
    // listIssues.
    auto fetchPage = [&](int64_t page) {
        IssueFilters asked = filters;
        asked.Page = page;
        return FetchIssues(settings, project.application, kind, asked);
    };
    // fetchEveryPage is told to collect the groups through the Issues member; without --all only
    // the requested page is fetched.
    auto list = options.all ? fetchEveryPage<IssueList>(fetchPage, &IssueList::Issues) : fetchPage(options.page);
    if (!list) throw backendFailure(list.error());
    // Sorting happens after fetching, so on a single page only that page's groups are reordered.
    orderIssues(list->Issues, options.sort, options.reverse);
    return issueListView(std::move(*list), rendering);
}

cli::ViewPtr listErrors(const IssueListOptions& options, cli::Context&) {
    return listIssues(options, kIssueKindError, errorRendering);
}

cli::ViewPtr listNonFatals(const IssueListOptions& options, cli::Context&) {
    IssueListOptions asked = options;
    // The backend is asked for "deprecated" when the user types "deprecation".
    if (asked.level == "deprecation") asked.level = "deprecated";
    return listIssues(asked, kIssueKindNonFatals, nonFatalRendering);
}

cli::ViewPtr listSlowSQLs(const IssueListOptions& options, cli::Context&) {
    return listIssues(options, kIssueKindSlowSQL, slowSQLRendering);
}

}  // namespace quillmar::commands
