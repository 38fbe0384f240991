#pragma once
// OTLP/JSON: the ExportTraceServiceRequest an OTLP/HTTP collector takes at
// /v1/traces. One resource (the project), the whole trace as the root span,
// each span a child of the innermost span that holds it in time.
#include <string>

#include "backend/trace_records.h"
#include "export/span_source.h"
#include "export/time_anchor.h"
#include "wire/writer.h"

namespace quillmar::traceexport {

struct OtlpResource {
    std::string organization;  // service.namespace
    std::string project;       // service.name
    std::string version;       // of quillmar, the instrumentation scope's version
    TimeAnchor anchor;
};

// The members of the request's object (resourceSpans). The trace's own span
// list is not read: `spans` are its spans.
void writeOtlpMembers(wire::Writer& writer, const backend::Trace& trace, SpanSource& spans,
                      const OtlpResource& resource);
// The same for a trace decoded with its span list.
void writeOtlpMembers(wire::Writer& writer, const backend::Trace& trace, const OtlpResource& resource);

// The number of spans the request holds: the trace's spans and its root.
size_t otlpSpanCount(size_t traceSpans);

}  // namespace quillmar::traceexport
