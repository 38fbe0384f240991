/*
 * Presents a finished trace export in two forms, text and JSON, and both depend on whether the
 * trace went to a file or a collector. If it went to neither, the text form streams the exported
 * document itself to the output, and the JSON form writes the export's members into the document.
 * Otherwise both forms report where it went: the file, and the collector's address, answer status
 * and span counts. traceExportView takes ownership of the ExportedTrace and binds both renderers
 * to it.
 */
#include "commands/trace/export_view.h"

#include <fmt/format.h>

#include "export/otlp.h"

namespace quillmar::commands {

namespace {

// True when -o named a file or a collector answered; in either case the document itself is not
// shown.
bool sentElsewhere(const ExportedTrace& shown) { return !shown.file.empty() || shown.delivery.has_value(); }

void renderTraceExport(Output& out, const ExportedTrace& shown) {
    const TraceExport& exported = shown.exported;
    if (!sentElsewhere(shown)) {
        // A large trace's document is several megabytes: it streams out.
        streamExportText(exported, [&](std::string_view piece) { out.write(piece); });
        return;
    }
    if (!shown.file.empty())
        out.line(fmt::format("Wrote trace {} as {} to {}.", exported.trace.Id, exported.format, shown.file));
    if (shown.delivery) {
        out.line(fmt::format("Sent {} spans of trace {} to {} (status {}).", traceexport::otlpSpanCount(shown.spanCount),
                             exported.trace.Id, shown.collectorUrl, shown.delivery->status));
        // Rejections are printed only when the collector rejected at least one span, while the
        // JSON form always carries rejectedSpans.
        if (shown.delivery->rejectedSpans > 0)
            out.line(fmt::format("The collector rejected {} of them: {}", shown.delivery->rejectedSpans,
                                 shown.delivery->rejectionMessage));
    }
}

void writeTraceExportJson(JsonDocument& document, const ExportedTrace& shown) {
    const TraceExport& exported = shown.exported;
    if (sentElsewhere(shown)) {
        document.member("traceId", exported.trace.Id).member("format", exported.format);
        if (!shown.file.empty()) document.member("file", shown.file);
        if (shown.delivery) {
            wire::Writer& writer = document.writer();
            writer.key("collector");
            writer.beginObject();
            writer.key("url");
            writer.string(shown.collectorUrl);
            writer.key("status");
            writer.integer(shown.delivery->status);
            writer.key("spans");
            writer.integer(static_cast<int64_t>(traceexport::otlpSpanCount(shown.spanCount)));
            writer.key("rejectedSpans");
            writer.integer(shown.delivery->rejectedSpans);
            writer.endObject();
        }
        return;
    }
    // Folded stacks have no JSON members, so asking for them with --json fails as bad input
    // instead of writing an empty object.
    if (!isJsonExportFormat(exported.format))
        throw cli::NewCommandError(cli::ExitStatus::BadInput,
                                   "Folded stacks are text: --json and --jq take --format perfetto, speedscope or otlp.");
    writeExportMembers(document.writer(), exported);
}

}  // namespace

cli::ViewPtr traceExportView(ExportedTrace shown) {
    return cli::makeView(std::move(shown), renderTraceExport, writeTraceExportJson);
}

}  // namespace quillmar::commands
