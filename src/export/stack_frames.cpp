/*
 * Builds the text profilers show for stack frames and reorders a stack so its outermost frame
 * comes first, keeping pointers into the caller's list.
 */
#include "export/stack_frames.h"

namespace quillmar::traceexport {

std::string frameName(const backend::TraceSpanStackFrame& frame) {
    std::string name;
    // Type is added only after a non-empty Class, so a bare function stays bare.
    if (frame.Class && !frame.Class->empty()) {
        name += *frame.Class;
        if (frame.Type) name += *frame.Type;
    }
    name += frame.Function;
    return name;
}

std::string frameText(const backend::TraceSpanStackFrame& frame) {
    std::string text = frameName(frame);
    if (!frame.File.empty()) text += " " + frame.File;
    // A positive line is added even without a file, as in "find:58".
    if (frame.Line > 0) text += ":" + std::to_string(frame.Line);
    return text;
}

std::vector<const backend::TraceSpanStackFrame*> outermostFirst(const wire::List<backend::TraceSpanStackFrame>& stack) {
    std::vector<const backend::TraceSpanStackFrame*> frames;
    frames.reserve(stack.size());
    for (auto frame = stack.rbegin(); frame != stack.rend(); ++frame) frames.push_back(&*frame);
    return frames;
}

}  // namespace quillmar::traceexport
