#include "commands/issue/handlers.h"
#include "commands/layers.h"

#include <fmt/format.h>

#include "backend/issue_wire.h"
#include "backend/issues.h"
#include "cli/errors.h"
#include "cli/json_output.h"
#include "commands/common.h"
#include "commands/issue/detail_view.h"
#include "commands/issue/json_view.h"
#include "commands/issue/list_view.h"
#include "term/quote.h"

namespace quillmar::commands {

namespace {

void validateErrorsStatus(const std::string& status) {
    if (status == "open" || status == "resolved" || status == "ignored" || status == "all") return;
    throw cli::NewCommandError(cli::ExitStatus::BadInput, "--status must be one of open, resolved, ignored, or all");
}

int64_t parseTransactionFilter(const std::string& value) {
    if (value.empty()) return 0;
    auto id = parseIssueInteger(value);
    if (!id || *id <= 0) throw cli::NewCommandError(cli::ExitStatus::BadInput, "--transaction must be a positive integer");
    return *id;
}

}  // namespace

std::string normalizeNonFatalLevel(const std::string& level) {
    if (level == "deprecation") return "deprecated";
    if (level.empty() || level == "notice" || level == "warning" || level == "deprecated") return level;
    throw cli::NewCommandError(cli::ExitStatus::BadInput, "--level must be one of warning, notice, deprecated, or deprecation");
}

void listIssues(cli::Invocation& invocation, const IssueKind& kind, const issueRendering& rendering,
                const IssueListOptions& options) {
    validateErrorsStatus(options.status);
    if (options.page <= 0) throw cli::NewCommandError(cli::ExitStatus::BadInput, "--page must be a positive integer");
    const int64_t transactionID = parseTransactionFilter(options.transaction);

    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {resolveOptionalProjectArgument(invocation.args), false});

    IssueFilters filters{options.environment, options.service, options.status, options.level, options.page,
                         transactionID};
    auto result = FetchIssues(settings, project.application, kind, filters);
    if (!result) throw backendFailure(result.error());
    if (cli::jsonRequested(invocation)) {
        JsonDocument doc = cli::newJsonDocument(invocation);
        writeIssueListJson(doc, *result, rendering);
        cli::printJson(invocation, doc);
        return;
    }
    renderIssueList(invocation.out, *result, rendering);
}

void showIssue(cli::Invocation& invocation, const IssueKind& kind, const issueRendering& rendering,
               const std::string& notFoundLabel) {
    const ProjectAndId target = splitProjectAndId(invocation.args);

    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {target.project, false});

    auto details = FetchIssue(settings, project.application, kind, target.id);
    if (!details)
        throw backendFailure(details.error(), {.project = project.name,
                                               .missing = notFoundForProject(notFoundLabel, goQuote(target.id),
                                                                             project.name)});
    if (cli::jsonRequested(invocation)) {
        JsonDocument doc = cli::newJsonDocument(invocation);
        writeIssueDetailsJson(doc, *details);
        cli::printJson(invocation, doc);
        return;
    }
    renderIssueDetails(invocation.out, *details, rendering);
}

}  // namespace quillmar::commands
