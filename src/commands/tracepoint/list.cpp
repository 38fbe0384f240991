// `quillmar tracepoint list`: a project's tracepoints, page by page.
#include "backend/tracepoints.h"
#include "cli/json_output.h"
#include "commands/layers.h"
#include "commands/common.h"
#include "commands/tracepoint/commands.h"
#include "commands/tracepoint/json_view.h"
#include "commands/tracepoint/views.h"

namespace quillmar::commands {

void listTracepoints(cli::Invocation& inv) {
    Output& out = inv.out;
    const int64_t page = inv.flagInt("page");
    if (page <= 0) throw cli::NewCommandError(cli::ExitStatus::BadInput, "--page must be a positive integer");
    const std::string& service = inv.flagString("service");
    const std::string& environment = inv.flagString("environment");

    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {resolveOptionalProjectArgument(inv.args), false});

    auto list = FetchTracepoints(settings, project.application,
                                 {.Service = service, .Environment = environment, .Page = page});
    if (!list) throw backendFailure(list.error(), {.project = project.name, .service = service, .environment = environment});
    if (cli::jsonRequested(inv)) {
        JsonDocument doc = cli::newJsonDocument(inv);
        writeTracepointListJson(doc, *list);
        cli::printJson(inv, doc);
        return;
    }
    renderTracepointList(out, *list);
}

}  // namespace quillmar::commands
