/*
 * Runs `trace span`, which looks up one span of a trace and shows it. Projects without the AI
 * Agents beta get only the beta notice. Otherwise the span is searched by ID in the trace's span
 * list, which is taken from the local trace cache or fetched and stored there. When no cache
 * opens, or the summary carries no spans, the span is requested from the backend directly. A span
 * ID that is absent from a span list that is present fails as bad input.
 */
#include <fmt/format.h>

#include <optional>

#include "backend/trace_cache.h"
#include "backend/traces.h"
#include "backend/url.h"
#include "commands/common.h"
#include "commands/trace/beta_notice_view.h"
#include "commands/trace/project.h"
#include "commands/trace/span_view.h"
#include "commands/trace/trace.h"

namespace quillmar::commands {

namespace {

// A span the backend does not have, or one of a trace it does not have.
AskedFor askedForSpan(const TraceSpanOptions& options, const std::string& project) {
    // The same message serves both backend failures and a span missing from the list.
    return {.project = project, .missing = notFoundInTrace("Span", options.spanId, options.traceId, project)};
}

cli::ViewPtr showTraceSpanFromApi(const TraceProject& target, const TraceSpanOptions& options) {
    auto response = backend::FetchTraceSpan(target.settings, target.project.application, options.traceId, options.spanId);
    if (!response) throw backendFailure(response.error(), askedForSpan(options, target.project.name));
    return traceSpanView(std::move(*response));
}

// The trace with its span list: from the cache, else fetched and stored.
// Nothing when not even the backend's summary carries spans.
std::optional<Trace> traceWithSpans(backend::TraceCache& cache, const TraceProject& target,
                                    const TraceSpanOptions& options) {
    const Application& application = target.project.application;
    auto cached = cache.Lookup(application, options.traceId);
    // A cached trace without its span list counts as a miss.
    if (cached && cached->Spans.present()) return cached;

    auto fetched = backend::FetchTraceWithBody(target.settings, application, options.traceId,
                                               backend::kDefaultTraceRowLimit, backend::kDefaultTraceRowLimit);
    if (!fetched) throw backendFailure(fetched.error(), askedForSpan(options, target.project.name));
    // A summary without spans is not stored, so a later call fetches it again.
    if (!fetched->trace.Spans.present()) return std::nullopt;
    cache.Store(application, options.traceId, fetched->trace, fetched->body);
    return std::move(fetched->trace);
}

}  // namespace

cli::ViewPtr showTraceSpan(const TraceSpanOptions& options, cli::Context&) {
    TraceProject target = loadTraceProject();
    if (!target.project.application.HasAiAgentsFeature) return aiAgentsBetaNoticeView(std::move(target));

    auto cache = backend::OpenTraceCache();
    if (!cache) return showTraceSpanFromApi(target, options);
    // When this throws, the cache's destructor closes it.
    std::optional<Trace> trace = traceWithSpans(*cache, target, options);
    (void)cache->Close();
    if (!trace) return showTraceSpanFromApi(target, options);

    const TraceSpan* span = findTraceSpan(*trace, options.spanId);
    if (!span)
        throw cli::NewCommandError(cli::ExitStatus::BadInput, askedForSpan(options, target.project.name).missing);
    return traceSpanView({.TraceId = trace->Id,
                          .UiUrl = traceSpanUiUrl(target.settings.Endpoint(), target.project.name, trace->Id, span->Id),
                          .Span = *span});
}

const TraceSpan* findTraceSpan(const Trace& trace, const std::string& spanId) {
    for (const auto& span : trace.Spans) {
        // The first span with a matching ID wins; any duplicate after it is never reached.
        if (span.Id == spanId) return &span;
    }
    return nullptr;
}

std::string traceSpanUiUrl(const std::string& endpoint, const std::string& projectName, const std::string& traceId,
                           const std::string& spanId) {
    // The trace ID is escaped as a path segment, and the span ID is form-encoded as a query value.
    return fmt::format("{}/o/{}/trace/{}/quick?span={}", endpoint, projectName, url::escapePathSegment(traceId),
                       url::formEncode(spanId));
}

}  // namespace quillmar::commands
