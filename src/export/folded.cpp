#include "export/folded.h"

#include <map>

#include <fmt/format.h>

#include "export/span_layout.h"
#include "export/stack_frames.h"

namespace quillmar::traceexport {

namespace {

// A frame's text may hold neither the separator nor a line break, and the
// weight follows the last blank: those characters become blanks.
std::string foldedFrame(std::string_view name) {
    std::string frame(name);
    for (char& c : frame)
        if (c == ';' || c == '\n' || c == '\r' || c == '\t') c = ' ';
    if (frame.empty()) frame = "(unnamed)";
    return frame;
}

}  // namespace

std::string foldedStacks(SpanSource& spans) {
    // Sorted, so that the same trace always folds to the same text.
    std::map<std::string, int64_t> weights;
    for (size_t index = 0; index < spans.size(); ++index) {
        const SpanProfile& span = spans.profile(index);
        if (span.SelfTimeUs <= 0) continue;
        std::string stack;
        for (const auto* frame : outermostFirst(span.Stack)) stack += foldedFrame(frameName(*frame)) + ";";
        stack += foldedFrame(spanTitle(span));
        weights[stack] += span.SelfTimeUs;
    }
    std::string text;
    for (const auto& [stack, weight] : weights) text += fmt::format("{} {}\n", stack, weight);
    return text;
}

std::string foldedStacks(const backend::Trace& trace) {
    DecodedSpans spans(trace.Spans);
    return foldedStacks(spans);
}

}  // namespace quillmar::traceexport
