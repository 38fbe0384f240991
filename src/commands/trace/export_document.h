#pragma once
// A trace in one of the formats of `trace export`, as the file's text or,
// for the JSON formats, as the members of a document.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "backend/trace_records.h"
#include "export/otlp.h"
#include "wire/writer.h"

namespace quillmar::commands {

struct TraceExport {
    backend::Trace trace;  // decoded without its span list
    std::string body;      // the detailed summary it was decoded from, of which the spans are read
    std::string format;    // perfetto, speedscope, folded or otlp
    traceexport::OtlpResource resource;  // otlp: the project and the time anchor
};

// perfetto, speedscope and otlp; folded stacks are text.
bool isJsonExportFormat(const std::string& format);

// The members of the exported document's object (a JSON format only).
void writeExportMembers(wire::Writer& writer, const TraceExport& exported);

// What the file holds, the document and a line feed or the folded stacks,
// handed to `sink` in pieces as it is written. Returns the number of the
// trace's spans.
size_t streamExportText(const TraceExport& exported, const std::function<void(std::string_view)>& sink);

}  // namespace quillmar::commands
