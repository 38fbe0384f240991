/*
 * Runs `tracepoint show`: checks the ID argument, resolves the project from the loaded settings,
 * fetches the tracepoint and hands it to the detail view, turning bad input and backend failures
 * into thrown command errors.
 */
#include <charconv>
#include <optional>

#include "backend/tracepoints.h"
#include "commands/common.h"
#include "commands/tracepoint/show_view.h"
#include "commands/tracepoint/tracepoint.h"

namespace quillmar::commands {

namespace {

// A decimal integer with an optional sign, greater than 0 ("0012" is 12).
std::optional<int64_t> parseTracepointID(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;  // from_chars takes "-" but not "+"
    int64_t value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // E.g. "+12" and "0012" give 12, while "-5", "0", "12a", "", a lone "+" and values beyond
    // int64_t range give nullopt.
    if (first == last || ec != std::errc() || end != last || value <= 0) return std::nullopt;
    return value;
}

}  // namespace

cli::ViewPtr showTracepoint(const TracepointShowOptions& options, cli::Context&) {
    std::optional<int64_t> id = parseTracepointID(options.id);
    // The ID is checked before settings are loaded or the backend is contacted, so bad input fails
    // with BadInput alone.
    if (!id) throw cli::NewCommandError(cli::ExitStatus::BadInput, "tracepoint_id must be a positive integer");

    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {options.project, false});

    // Asked for as typed ("0012"), reported as parsed.
    auto tracepoint = FetchTracepoint(settings, project.application, options.id);
    if (!tracepoint)
        throw backendFailure(tracepoint.error(),
                             {.project = project.name,
                              .missing = notFoundForProject("Tracepoint", std::to_string(*id), project.name)});
    return tracepointDetailsView(std::move(*tracepoint));
}

}  // namespace quillmar::commands
