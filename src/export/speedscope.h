#pragma once
// speedscope's file format: an evented profile of the spans for each lane of
// the layout (the timeline), and a sampled profile of the spans' call stacks
// weighted by their self time when the spans carry stacks.
#include "backend/trace_records.h"
#include "export/span_source.h"
#include "wire/writer.h"

namespace quillmar::traceexport {

inline constexpr const char* kSpeedscopeSchema = "https://www.speedscope.app/file-format-schema.json";

// The members of the file's object. The trace's own span list is not read:
// `spans` are its spans.
void writeSpeedscopeMembers(wire::Writer& writer, const backend::Trace& trace, SpanSource& spans);
// The same for a trace decoded with its span list.
void writeSpeedscopeMembers(wire::Writer& writer, const backend::Trace& trace);

}  // namespace quillmar::traceexport
