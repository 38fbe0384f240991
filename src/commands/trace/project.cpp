/*
 * Loads the settings and project that every trace command starts from, and formats the message for
 * a name missing from a trace.
 */
#include "commands/trace/project.h"

#include <fmt/format.h>

#include "commands/common.h"
#include "term/quote.h"

namespace quillmar::commands {

TraceProject loadTraceProject() {
    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {"", true});
    return {std::move(settings), std::move(project)};
}

std::string notFoundInTrace(std::string_view what, const std::string& name, const std::string& traceId,
                            const std::string& project) {
    // All three names go through goQuote; `what` is used as given.
    return fmt::format("{} {} was not found in trace {} for project {}.", what, goQuote(name), goQuote(traceId),
                       goQuote(project));
}

}  // namespace quillmar::commands
