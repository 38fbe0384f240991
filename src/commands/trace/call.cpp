/*
 * Handles `trace call`: it loads the selected project and returns the beta notice when the AI
 * Agents feature is off. Otherwise it fetches the call from the backend and wraps it in the call
 * view.
 */
#include "backend/traces.h"
#include "commands/common.h"
#include "commands/trace/beta_notice_view.h"
#include "commands/trace/call_view.h"
#include "commands/trace/project.h"
#include "commands/trace/trace.h"

namespace quillmar::commands {

cli::ViewPtr showTraceCall(const TraceCallOptions& options, cli::Context&) {
    TraceProject target = loadTraceProject();
    // The feature check comes before any backend request, so a project without the feature never
    // fetches.
    if (!target.project.application.HasAiAgentsFeature) return aiAgentsBetaNoticeView(std::move(target));

    // The name goes out as typed: the backend resolves short class names and
    // over-escaped namespace separators.
    auto response = backend::FetchTraceCall(target.settings, target.project.application, options.traceId,
                                            options.callName);
    // On failure, the error is raised with a not-found message that names the call, trace and
    // project.
    if (!response)
        throw backendFailure(response.error(),
                             {.project = target.project.name,
                              .missing = notFoundInTrace("Call", options.callName, options.traceId, target.project.name)});
    return traceCallView(std::move(*response));
}

}  // namespace quillmar::commands
