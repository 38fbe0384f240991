#include "export/folded.h"

#include <iterator>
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

void writeFoldedStacks(SpanSource& spans, FunctionRef<void(std::string_view)> sink) {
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
    constexpr size_t kPiece = 64 * 1024;
    std::string text;
    for (const auto& [stack, weight] : weights) {
        fmt::format_to(std::back_inserter(text), "{} {}\n", stack, weight);
        if (text.size() >= kPiece) {
            sink(text);
            text.clear();
        }
    }
    if (!text.empty()) sink(text);
}

std::string foldedStacks(const backend::Trace& trace) {
    DecodedSpans spans(trace.Spans);
    std::string text;
    writeFoldedStacks(spans, [&](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace quillmar::traceexport
