/*
 * Reads a trace-detail body and hands its spans to a callback through one of three paths: spans
 * read straight from the indexed text, an empty source when the list is absent, or a whole decode
 * of the response. decodeDocument calls back with either an indexed-node root or a plain JSON
 * root, and the plain root always takes the whole decode.
 */
#include "export/body_spans.h"

#include <optional>

#include "backend/trace_span_list.h"
#include "export/indexed_spans.h"
#include "wire/decode.h"
#include "wire/indexed_document.h"

namespace quillmar::traceexport {

namespace {

// The span source wraps the decoded response's list, which lives only until this function returns,
// so `use` must not keep it.
template <class Decode>
Status useWholeTrace(Decode decode, FunctionRef<void(SpanSource&)> use) {
    backend::TraceDetailsResponse response;
    if (Status status = decode(response); !status) return status;
    DecodedSpans spans(response.Trace.Spans);
    use(spans);
    return success();
}

}  // namespace

Status readBodySpans(std::string_view body, FunctionRef<void(SpanSource&)> use) {
    return wire::decodeDocument(
        body, wire::Strings::Displayable,
        [&](const wire::IndexedNode& root) -> Status {
            const auto list = backend::findPlainSpanList(root);
            if (!list)
                return useWholeTrace([&](auto& response) { return wire::decodeNode(root, response, nullptr); }, use);
            // The list is known to be absent: `use` still runs, with an empty source.
            if (!*list) {
                const wire::List<TraceSpan> absent;
                DecodedSpans none(absent);
                use(none);
                return success();
            }
            auto spans = IndexedSpans::read(**list, &backend::traceSpansPath());
            // A read failure returns here, before `use` runs.
            if (!spans) return spans.error();
            use(*spans);
            return success();
        },
        [&](const wire::Json& root) {
            return useWholeTrace([&](auto& response) { return wire::decodeValue(root, response, nullptr); }, use);
        });
}

}  // namespace quillmar::traceexport
