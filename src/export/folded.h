#pragma once
// Folded stacks, the input of flame-graph tools: one line per distinct stack,
// "frame;frame;span weight", the weight the spans' self time in microseconds.
#include <string>

#include "backend/trace_records.h"
#include "export/span_source.h"

namespace quillmar::traceexport {

std::string foldedStacks(SpanSource& spans);
// The same for a trace decoded with its span list.
std::string foldedStacks(const backend::Trace& trace);

}  // namespace quillmar::traceexport
