#pragma once
// The spans of a trace read straight from the text of its span list: each
// span is read once for the errors decoding it would give and for its
// outline, then decoded again whenever it is wanted. Only the outlines and
// the span last read are held. The nodes are those of a document being read
// (see wire/indexed_document.h): the source is used while it is.
#include <cstddef>
#include <limits>
#include <vector>

#include "export/span_source.h"
#include "util/result.h"
#include "wire/indexed_document.h"

namespace quillmar::traceexport {

class IndexedSpans final : public SpanSource {
public:
    // Fails as decoding `list` into a span list fails; `path` names the list
    // in error texts.
    static Result<IndexedSpans> read(const wire::IndexedNode& list, const wire::FieldPath* path);

    const std::vector<SpanOutline>& outlines() const override { return outlines_; }
    const TraceSpan& span(size_t index) override;
    const SpanProfile& profile(size_t index) override;

private:
    explicit IndexedSpans(const wire::FieldPath* path) : path_(path) {}

    const wire::FieldPath* path_;
    std::vector<wire::IndexedNode> nodes_;
    std::vector<SpanOutline> outlines_;
    TraceSpan span_;
    size_t spanIndex_ = std::numeric_limits<size_t>::max();  // the span in span_
    SpanProfile profile_;
};

}  // namespace quillmar::traceexport
