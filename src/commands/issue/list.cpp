#include "backend/issue_wire.h"
#include "backend/issues.h"
#include "commands/common.h"
#include "commands/issue/issue.h"
#include "commands/issue/list_view.h"

namespace quillmar::commands {

namespace {

// 0 for an empty value: no transaction filter.
int64_t parseTransactionFilter(const std::string& value) {
    if (value.empty()) return 0;
    auto id = parseIssueInteger(value);
    if (!id || *id <= 0)
        throw cli::NewCommandError(cli::ExitStatus::BadInput, "--transaction must be a positive integer");
    return *id;
}

}  // namespace

cli::ViewPtr listIssues(const IssueListOptions& options, const IssueKind& kind, const issueRendering& rendering) {
    const int64_t transactionID = parseTransactionFilter(options.transaction);

    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {options.project, false});

    const IssueFilters filters{.Environment = options.environment,
                               .Service = options.service,
                               .Status = options.status,
                               .Level = options.level,
                               .Page = options.page,
                               .TransactionID = transactionID};
    auto list = FetchIssues(settings, project.application, kind, filters);
    if (!list) throw backendFailure(list.error());
    return issueListView(std::move(*list), rendering);
}

cli::ViewPtr listErrors(const IssueListOptions& options, cli::Context&) {
    return listIssues(options, kIssueKindError, errorRendering);
}

cli::ViewPtr listNonFatals(const IssueListOptions& options, cli::Context&) {
    IssueListOptions asked = options;
    if (asked.level == "deprecation") asked.level = "deprecated";
    return listIssues(asked, kIssueKindNonFatals, nonFatalRendering);
}

cli::ViewPtr listSlowSQLs(const IssueListOptions& options, cli::Context&) {
    return listIssues(options, kIssueKindSlowSQL, slowSQLRendering);
}

}  // namespace quillmar::commands
