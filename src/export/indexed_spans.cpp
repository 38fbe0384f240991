#include "export/indexed_spans.h"

#include "wire/check.h"

namespace quillmar::traceexport {

Result<IndexedSpans> IndexedSpans::read(const wire::IndexedNode& list, const wire::FieldPath* path) {
    IndexedSpans spans(path);
    if (list.kind() != wire::NodeKind::Array) {  // null, or the error decoding gives
        if (Status status = wire::checkNode<wire::List<TraceSpan>>(list, path); !status) return status.error();
        return spans;
    }
    spans.nodes_.reserve(list.size());
    spans.outlines_.reserve(list.size());
    Status status = list.forEachElement([&](const wire::IndexedNode& element) {
        spans.nodes_.push_back(element);
        return wire::checkNode<TraceSpan>(element, spans.outlines_.emplace_back(), path);
    });
    if (!status) return status.error();
    return spans;
}

// Decoding cannot fail here: every span was checked as a whole span when
// the source was made. A fresh record each time, as a field the span lacks
// keeps what the record held.
const TraceSpan& IndexedSpans::span(size_t index) {
    if (index != spanIndex_) {
        span_ = TraceSpan{};
        (void)wire::decodeNode(nodes_[index], span_, path_);
        spanIndex_ = index;
    }
    return span_;
}

const SpanProfile& IndexedSpans::profile(size_t index) {
    profile_ = SpanProfile{};
    (void)wire::decodeNode(nodes_[index], profile_, path_);
    return profile_;
}

}  // namespace quillmar::traceexport
