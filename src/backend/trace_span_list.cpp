/*
 * Finds the span list in an indexed trace response, under trace and then spans, without decoding
 * the trace itself.
 */
#include "backend/trace_span_list.h"

#include "backend/trace_records.h"
#include "wire/transcode.h"

namespace quillmar::backend {

const wire::FieldPath& traceSpansPath() {
    static const wire::FieldPath trace{nullptr, "trace"};
    static const wire::FieldPath spans{&trace, "spans"};
    return spans;
}

std::optional<std::optional<wire::IndexedNode>> findPlainSpanList(const wire::IndexedNode& root) {
    std::optional<wire::IndexedNode> trace;
    // Gives nothing when the root is not an object, when findPlainMember fails, or when trace is
    // absent or not an object.
    if (root.kind() != wire::NodeKind::Object || !wire::findPlainMember<TraceDetailsResponse>(root, "trace", trace) ||
        !trace || trace->kind() != wire::NodeKind::Object)
        return std::nullopt;
    std::optional<wire::IndexedNode> spans;
    if (!wire::findPlainMember<Trace>(*trace, "spans", spans)) return std::nullopt;
    return spans;
}

}  // namespace quillmar::backend
