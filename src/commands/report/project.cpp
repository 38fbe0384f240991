// `quillmar project`: the services of a project with their key metrics.
#include "backend/performance.h"
#include "cli/json_output.h"
#include "commands/layers.h"
#include "commands/common.h"
#include "commands/report/commands.h"
#include "commands/report/json_view.h"
#include "commands/report/project_view.h"
#include "term/quote.h"

namespace quillmar::commands {

void checkReportRange(int64_t minutes) {
    if (minutes < 60 || minutes > 1440) throw cli::NewCommandError(cli::ExitStatus::BadInput, "--minutes must be between 60 and 1440");
}

void showProject(cli::Invocation& inv) {
    Output& out = inv.out;
    const int64_t minutes = inv.flagInt("minutes");
    checkReportRange(minutes);
    const std::string& environment = inv.flagString("environment");

    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {resolveOptionalProjectArgument(inv.args), false});

    auto summary = FetchProjectSummary(settings, project.application, environment, minutes);
    if (!summary)
        throw backendFailure(summary.error(),
                             {.project = project.name, .missing = "Project " + goQuote(project.name) + " was not found."});
    if (cli::jsonRequested(inv)) {
        JsonDocument doc = cli::newJsonDocument(inv);
        writeProjectJson(doc, *summary);
        cli::printJson(inv, doc);
        return;
    }
    renderProjectSummary(out, *summary);
}

}  // namespace quillmar::commands
