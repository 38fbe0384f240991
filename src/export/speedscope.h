#pragma once
// speedscope's file format: an evented profile of the spans for each lane of
// the layout (the timeline), and a sampled profile of the spans' call stacks
// weighted by their self time when the spans carry stacks.
#include "backend/trace_records.h"
#include "wire/writer.h"

namespace quillmar::traceexport {

inline constexpr const char* kSpeedscopeSchema = "https://www.speedscope.app/file-format-schema.json";

// The members of the file's object.
void writeSpeedscopeMembers(wire::Writer& writer, const backend::Trace& trace);

}  // namespace quillmar::traceexport
