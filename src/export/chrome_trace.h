#pragma once
// Chrome trace-event JSON, which Perfetto and chrome://tracing load: complete
// events ("X") with microsecond times, one thread per lane of the layout.
#include "backend/trace_records.h"
#include "wire/writer.h"

namespace quillmar::traceexport {

// The members of the document's object: traceEvents, displayTimeUnit, otherData.
void writeChromeTraceMembers(wire::Writer& writer, const backend::Trace& trace);

}  // namespace quillmar::traceexport
