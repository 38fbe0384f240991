/*
 * Turns a TraceExport into the file it exports: JSON object members for perfetto, speedscope and
 * otlp, or folded-stack text. Both public entry points go through withSpans, which reads the span
 * list from the kept body and passes it to a callback. The spans are used only inside that
 * callback. writeMembers then picks the format's writer by its name. streamExportText wraps those
 * members in an object, streams it to the sink and ends it with a line feed.
 */
#include "commands/trace/export_document.h"

#include "commands/common.h"
#include "export/body_spans.h"
#include "export/chrome_trace.h"
#include "export/folded.h"
#include "export/speedscope.h"

namespace quillmar::commands {

namespace {

// The spans are read from the body while `use` runs; a body whose spans do
// not decode fails the command before anything is written.
void withSpans(const TraceExport& exported, FunctionRef<void(traceexport::SpanSource&)> use) {
    if (Status status = traceexport::readBodySpans(exported.body, use); !status) throw backendFailure(status.error());
}

void writeMembers(wire::Writer& writer, const TraceExport& exported, traceexport::SpanSource& spans) {
    // Each format name matches at most one branch; a name matching none writes no members, which
    // leaves an empty object.
    if (exported.format == "perfetto") traceexport::writeChromeTraceMembers(writer, exported.trace, spans);
    if (exported.format == "speedscope") traceexport::writeSpeedscopeMembers(writer, exported.trace, spans);
    if (exported.format == "otlp") traceexport::writeOtlpMembers(writer, exported.trace, spans, exported.resource);
}

}  // namespace

// Any name other than folded counts as JSON, an unknown one included.
bool isJsonExportFormat(const std::string& format) { return format != "folded"; }

void writeExportMembers(wire::Writer& writer, const TraceExport& exported) {
    withSpans(exported, [&](traceexport::SpanSource& spans) { writeMembers(writer, exported, spans); });
}

size_t streamExportText(const TraceExport& exported, const std::function<void(std::string_view)>& sink) {
    size_t count = 0;
    withSpans(exported, [&](traceexport::SpanSource& spans) {
        // The count is taken before anything is written, so it is returned for either format.
        count = spans.size();
        if (!isJsonExportFormat(exported.format)) {
            traceexport::writeFoldedStacks(spans, sink);
            return;
        }
        wire::Writer writer;
        writer.streamTo(sink);
        writer.beginObject();
        writeMembers(writer, exported, spans);
        writer.endObject();
        writer.flush();
        sink("\n");
    });
    return count;
}

}  // namespace quillmar::commands
