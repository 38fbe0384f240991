/*
 * Implements `trace export`. It validates the flags before loading the project or reading
 * anything, then reads the trace through the same cache as `trace show`, skipping the spans member
 * while decoding. It assembles an ExportedTrace and, for otlp, adds a resource whose absolute
 * times rest on a time anchor. Without a file and without a collector, the view does the output.
 * Otherwise the export is built once in memory, written to the file, then posted to the collector,
 * so both targets receive identical text.
 */
#include <fmt/format.h>

#include "backend/otlp_collector.h"
#include "backend/trace_cache.h"
#include "cli/root.h"
#include "commands/common.h"
#include "commands/trace/export_view.h"
#include "commands/trace/project.h"
#include "commands/trace/recorded_time.h"
#include "commands/trace/trace.h"
#include "term/quote.h"
#include "util/files.h"
#include "wire/skipped_member.h"

namespace quillmar::commands {

namespace {

// What the flags ask for beyond the format, checked before anything is read.
struct ExportTargets {
    // Set only when --start-time was given and parsed.
    std::optional<UtcTime> startTime;
    // Empty means no collector was asked for. exportTrace posts only when this is set.
    std::string collectorUrl;
    std::vector<backend::OtlpHeader> headers;
};

// Checks run in this order: start time, header without endpoint, endpoint with a format other than
// otlp, endpoint address, then each header. The first failure throws BadInput. For example,
// --otlp-header without --otlp-endpoint is refused even with --format otlp.
ExportTargets checkExportFlags(const TraceExportOptions& options) {
    ExportTargets targets;
    auto refuse = [](const std::string& text) { return cli::NewCommandError(cli::ExitStatus::BadInput, text); };
    if (options.startTime) {
        auto parsed = parseRFC3339(*options.startTime);
        if (!parsed)
            throw refuse(fmt::format("--start-time must be an RFC 3339 time such as 2026-05-01T12:00:00Z, not {}.",
                                     goQuote(*options.startTime)));
        targets.startTime = *parsed;
    }
    if (!options.otlpHeaders.empty() && options.otlpEndpoint.empty())
        throw refuse("--otlp-header goes with --otlp-endpoint.");
    if (options.otlpEndpoint.empty()) return targets;
    if (options.format != "otlp") throw refuse("--otlp-endpoint sends the otlp format: add --format otlp.");
    auto address = backend::otlpTracesUrl(options.otlpEndpoint);
    if (!address) throw refuse(address.errorText());
    targets.collectorUrl = std::move(*address);
    for (const std::string& text : options.otlpHeaders) {
        auto header = backend::parseOtlpHeader(text);
        if (!header) throw refuse(header.errorText());
        targets.headers.push_back(std::move(*header));
    }
    return targets;
}

// A time recorded when `quillmar run` profiled the trace wins over --start-time. The export's own
// current time is used only when neither exists.
traceexport::TimeAnchor timeAnchor(const std::string& projectName, const std::string& traceId,
                                   const std::optional<UtcTime>& given) {
    using Source = traceexport::TimeAnchor::Source;
    if (auto recorded = recordedTime(projectName, traceId)) return {Source::Recorded, *recorded};
    if (given) return {Source::Given, *given};
    return {Source::Export, nowUtc()};
}

}  // namespace

cli::ViewPtr exportTrace(const TraceExportOptions& options, cli::Context&) {
    const ExportTargets targets = checkExportFlags(options);
    TraceProject target = loadTraceProject();
    const Application& application = target.project.application;
    // The same cache entry `trace show` reads and writes: a trace shown or
    // profiled before is not downloaded again. The spans are read from the
    // body as they are written.
    Result<backend::TraceAndBody> fetched = [&] {
        // The lambda keeps withoutSpans alive for this fetch alone.
        wire::SkipMemberWhileDecoding withoutSpans({"trace", "spans"});
        return backend::TraceWithCache(target.settings, application, options.traceId);
    }();
    if (!fetched)
        throw backendFailure(fetched.error(),
                             {.project = target.project.name,
                              .missing = notFoundForProject("Trace", goQuote(options.traceId), target.project.name)});

    ExportedTrace shown;
    shown.exported.format = options.format;
    shown.exported.trace = std::move(fetched->trace);
    shown.exported.body = std::move(fetched->body);
    // The resource, including the time anchor, is built only for otlp. It is keyed by the fetched
    // trace's own Id.
    if (options.format == "otlp")
        shown.exported.resource = {.organization = application.Organization,
                                   .project = application.Name,
                                   .version = cli::version(),
                                   .anchor = timeAnchor(target.project.name, shown.exported.trace.Id, targets.startTime)};
    if (options.output.empty() && targets.collectorUrl.empty()) return traceExportView(std::move(shown));

    std::string text;
    // The whole export is collected into one string, and streamExportText also returns the span
    // count for the view.
    shown.spanCount = streamExportText(shown.exported, [&](std::string_view piece) { text += piece; });
    if (!options.output.empty()) {
        // The file is written before posting because text is moved into PostOtlpTraces below. Mode
        // is 0644, and a failed write exits with WriteFailed.
        if (auto written = writeFileAtomic(options.output, text, 0644); !written)
            throw cli::NewCommandError(cli::ExitStatus::WriteFailed,
                                       fmt::format("Could not write {}: {}", options.output, written.errorText()));
        shown.file = options.output;
    }
    if (!targets.collectorUrl.empty()) {
        // A collector failure goes through backendFailure with no project or not-found details.
        auto delivered = backend::PostOtlpTraces(targets.collectorUrl, targets.headers, std::move(text));
        if (!delivered) throw backendFailure(delivered.error());
        shown.collectorUrl = targets.collectorUrl;
        shown.delivery = *delivered;
    }
    return traceExportView(std::move(shown));
}

}  // namespace quillmar::commands
