#pragma once
// Folded stacks, the input of flame-graph tools: one line per distinct stack,
// "frame;frame;span weight", the weight the spans' self time in microseconds.
#include <string>
#include <string_view>

#include "backend/trace_records.h"
#include "export/span_source.h"
#include "util/function_ref.h"

namespace quillmar::traceexport {

// The lines, handed to `sink` in pieces.
void writeFoldedStacks(SpanSource& spans, FunctionRef<void(std::string_view)> sink);
// The whole text, for a trace decoded with its span list.
std::string foldedStacks(const backend::Trace& trace);

}  // namespace quillmar::traceexport
