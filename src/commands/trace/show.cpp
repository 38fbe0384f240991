#include "backend/trace_cache.h"
#include "backend/traces.h"
#include "commands/common.h"
#include "commands/trace/project.h"
#include "commands/trace/show_view.h"
#include "commands/trace/trace.h"
#include "term/quote.h"
#include "wire/skipped_member.h"

namespace quillmar::commands {

cli::ViewPtr showTrace(const TraceShowOptions& options, cli::Context&) {
    TraceProject target = loadTraceProject();
    const Application& application = target.project.application;
    Result<TraceAndBody> fetched = [&] {
        // The text view needs everything but the span list; the document
        // decodes the kept body again when it is wanted.
        wire::SkipMemberWhileDecoding withoutSpans({"trace", "spans"});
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
    return traceShowView({.settings = std::move(target.settings),
                          .projectName = target.project.name,
                          .application = application,
                          .withoutSpans = std::move(fetched->trace)},
                         std::move(fetched->body));
}

}  // namespace quillmar::commands
