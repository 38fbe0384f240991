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
    if (!isJsonExportFormat(exported.format)) return traceexport::foldedStacks(exported.trace);
    wire::Writer writer;
    writer.beginObject();
    writeExportMembers(writer, exported);
    writer.endObject();
    std::string text = writer.take();
    text += '\n';
    return text;
}

}  // namespace quillmar::commands
