// `quillmar project`: the services of a project with their key metrics.
#include "backend/performance.h"
#include "commands/common.h"
#include "commands/report/project_view.h"
#include "commands/report/report.h"
#include "term/quote.h"

namespace quillmar::commands {

// Resolves the project from the settings, fetches its summary for the chosen environment and
// range, and wraps the summary in the project view.
cli::ViewPtr showProject(const ProjectReportOptions& options, cli::Context&) {
    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {options.project, false});

    auto summary = FetchProjectSummary(settings, project.application, options.environment, options.minutes);
    // A failed fetch throws; a missing project is reported by its quoted name.
    if (!summary)
        throw backendFailure(summary.error(),
                             {.project = project.name, .missing = "Project " + goQuote(project.name) + " was not found."});
    return projectSummaryView(std::move(*summary));
}

}  // namespace quillmar::commands
