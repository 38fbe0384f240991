// `quillmar event show`: one release or marker with its before/after comparison.
#include "backend/events.h"
#include "cli/json_output.h"
#include "commands/layers.h"
#include "commands/common.h"
#include "commands/event/commands.h"
#include "commands/event/details_view.h"
#include "commands/event/json_view.h"
#include "term/quote.h"

namespace quillmar::commands {

void showEvent(cli::Invocation& inv) {
    Output& out = inv.out;
    ProjectAndId target = splitProjectAndId(inv.args);
    if (auto valid = checkEventID(target.id); !valid) throw cli::NewCommandError(cli::ExitStatus::BadInput, valid.errorText());
    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {target.project, false});

    auto event = FetchEventDetails(settings, project.application, target.id);
    if (!event)
        throw backendFailure(event.error(), {.project = project.name,
                                             .missing = notFoundForProject("Event", goQuote(target.id), project.name)});
    if (cli::jsonRequested(inv)) {
        JsonDocument doc = cli::newJsonDocument(inv);
        writeEventJson(doc, *event);
        cli::printJson(inv, doc);
        return;
    }
    renderEventDetails(out, *event);
}

}  // namespace quillmar::commands
