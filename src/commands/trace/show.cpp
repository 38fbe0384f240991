#include <cstdint>

#include "backend/trace_cache.h"
#include "backend/traces.h"
#include "commands/common.h"
#include "commands/trace/project.h"
#include "commands/trace/show_view.h"
#include "commands/trace/trace.h"
#include "term/quote.h"
#include "wire/skipped_member.h"

namespace quillmar::commands {

namespace {

bool isPartOf(std::string_view part, std::string_view text) {
    const auto at = reinterpret_cast<uintptr_t>(part.data());
    const auto start = reinterpret_cast<uintptr_t>(text.data());
    return at >= start && at + part.size() <= start + text.size();
}

}  // namespace

cli::ViewPtr showTrace(const TraceShowOptions& options, cli::Context&) {
    TraceProject target = loadTraceProject();
    const Application& application = target.project.application;
    // The text view needs everything but the span list; the document
    // writes it from the kept body when it is wanted.
    wire::SkipMemberWhileDecoding withoutSpans({"trace", "spans"});
    Result<TraceAndBody> fetched = [&] {
        // Only summaries with the default limits are cached.
        if (options.spanLimit == backend::kDefaultTraceRowLimit && options.callLimit == backend::kDefaultTraceRowLimit)
            return backend::TraceWithCache(target.settings, application, options.traceId);
        return backend::FetchTraceWithBody(target.settings, application, options.traceId, options.spanLimit,
                                           options.callLimit);
    }();
    if (!fetched)
        throw backendFailure(fetched.error(),
                             {.project = target.project.name,
                              .missing = notFoundForProject("Trace", goQuote(options.traceId), target.project.name)});
    // A view of the body's text: it stays where it is as the body moves.
    std::optional<std::string_view> spansText = withoutSpans.skippedText();
    if (spansText && !isPartOf(*spansText, fetched->body)) spansText.reset();  // read from a repaired copy
    return traceShowView({.settings = std::move(target.settings),
                          .projectName = target.project.name,
                          .application = application,
                          .withoutSpans = std::move(fetched->trace),
                          .spansText = spansText},
                         std::move(fetched->body));
}

}  // namespace quillmar::commands
