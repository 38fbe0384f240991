#pragma once
// Chrome trace-event JSON, which Perfetto and chrome://tracing load: complete
// events ("X") with microsecond times, one thread per lane of the layout.
#include "backend/trace_records.h"
#include "export/span_source.h"
#include "wire/writer.h"

namespace quillmar::traceexport {

// The members of the document's object: traceEvents, displayTimeUnit, otherData.
// The trace's own span list is not read: `spans` are its spans.
void writeChromeTraceMembers(wire::Writer& writer, const backend::Trace& trace, SpanSource& spans);
// The same for a trace decoded with its span list.
void writeChromeTraceMembers(wire::Writer& writer, const backend::Trace& trace);

}  // namespace quillmar::traceexport
