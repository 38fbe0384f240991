// `quillmar tracepoint show`: one tracepoint with its retained traces.
#include <charconv>
#include "commands/layers.h"
#include <optional>

#include "backend/tracepoints.h"
#include "cli/json_output.h"
#include "commands/common.h"
#include "commands/tracepoint/commands.h"
#include "commands/tracepoint/json_view.h"
#include "commands/tracepoint/views.h"

namespace quillmar::commands {

namespace {

// A decimal integer with an optional sign, greater than 0 ("0012" is 12).
std::optional<int64_t> parseTracepointID(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;  // from_chars takes "-" but not "+"
    int64_t value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    if (first == last || ec != std::errc() || end != last || value <= 0) return std::nullopt;
    return value;
}

}  // namespace

void showTracepoint(cli::Invocation& inv) {
    Output& out = inv.out;
    ProjectAndId target = splitProjectAndId(inv.args);
    std::optional<int64_t> id = parseTracepointID(target.id);
    if (!id) throw cli::NewCommandError(cli::ExitStatus::BadInput, "tracepoint_id must be a positive integer");

    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {target.project, false});

    auto tracepoint = FetchTracepoint(settings, project.application, target.id);
    if (!tracepoint)
        throw backendFailure(tracepoint.error(),
                             {.project = project.name,
                              .missing = notFoundForProject("Tracepoint", std::to_string(*id), project.name)});
    if (cli::jsonRequested(inv)) {
        JsonDocument doc = cli::newJsonDocument(inv);
        writeTracepointJson(doc, *tracepoint);
        cli::printJson(inv, doc);
        return;
    }
    renderTracepointDetails(out, *tracepoint);
}

}  // namespace quillmar::commands
