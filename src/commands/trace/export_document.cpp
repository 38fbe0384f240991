#include "commands/trace/export_document.h"

#include "export/chrome_trace.h"
#include "export/folded.h"
#include "export/speedscope.h"

namespace quillmar::commands {

bool isJsonExportFormat(const std::string& format) { return format != "folded"; }

void writeExportMembers(wire::Writer& writer, const TraceExport& exported) {
    if (exported.format == "perfetto") traceexport::writeChromeTraceMembers(writer, exported.trace);
    if (exported.format == "speedscope") traceexport::writeSpeedscopeMembers(writer, exported.trace);
    if (exported.format == "otlp") traceexport::writeOtlpMembers(writer, exported.trace, exported.resource);
}

std::string exportText(const TraceExport& exported) {
    std::string text;
    streamExportText(exported, [&](std::string_view piece) { text += piece; });
    return text;
}

void streamExportText(const TraceExport& exported, const std::function<void(std::string_view)>& sink) {
    if (!isJsonExportFormat(exported.format)) {
        sink(traceexport::foldedStacks(exported.trace));
        return;
    }
    wire::Writer writer;
    writer.streamTo(sink);
    writer.beginObject();
    writeExportMembers(writer, exported);
    writer.endObject();
    writer.flush();
    sink("\n");
}

}  // namespace quillmar::commands
