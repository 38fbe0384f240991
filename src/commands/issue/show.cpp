/*
 * Runs the issue show commands. showIssue loads settings, resolves the project and fetches one
 * group of the given kind by ID. It then wraps the group in the detail view. The three entry
 * points only fix the kind, the presentation record and the noun used in the not-found message.
 */
#include "backend/issues.h"
#include "commands/common.h"
#include "commands/issue/issue.h"
#include "commands/issue/show_view.h"
#include "term/quote.h"

namespace quillmar::commands {

cli::ViewPtr showIssue(const IssueShowOptions& options, const IssueKind& kind, const issueRendering& rendering,
                       const std::string& notFoundLabel) {
    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {options.project, false});

    auto details = FetchIssue(settings, project.application, kind, options.id);
    // A backend failure becomes a command error. For a missing group the message combines the
    // noun, the quoted ID and the project name, such as: Error "abc" was not found for project
    // "shop".
    if (!details)
        throw backendFailure(details.error(),
                             {.project = project.name,
                              .missing = notFoundForProject(notFoundLabel, goQuote(options.id), project.name)});
    return issueDetailsView(std::move(*details), rendering);
}

cli::ViewPtr showError(const IssueShowOptions& options, cli::Context&) {
    // The noun is capitalised because it begins the not-found sentence.
    return showIssue(options, kIssueKindError, errorRendering, "Error");
}

cli::ViewPtr showNonFatal(const IssueShowOptions& options, cli::Context&) {
    return showIssue(options, kIssueKindNonFatals, nonFatalRendering, "Non-fatal");
}

cli::ViewPtr showSlowSQL(const IssueShowOptions& options, cli::Context&) {
    return showIssue(options, kIssueKindSlowSQL, slowSQLRendering, "Slow SQL");
}

}  // namespace quillmar::commands
