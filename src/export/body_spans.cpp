#include "export/body_spans.h"

#include <optional>

#include "export/indexed_spans.h"
#include "wire/transcode.h"

namespace quillmar::traceexport {

namespace {

// The member `spans` of the member `trace`: empty when the trace has none;
// nothing when either is not plainly there (see findPlainMember).
std::optional<std::optional<wire::IndexedNode>> plainSpanList(const wire::IndexedNode& root) {
    std::optional<wire::IndexedNode> trace;
    if (root.kind() != wire::NodeKind::Object ||
        !wire::findPlainMember<backend::TraceDetailsResponse>(root, "trace", trace) || !trace ||
        trace->kind() != wire::NodeKind::Object)
        return std::nullopt;
    std::optional<wire::IndexedNode> spans;
    if (!wire::findPlainMember<backend::Trace>(*trace, "spans", spans)) return std::nullopt;
    return spans;
}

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
    static const wire::FieldPath tracePath{nullptr, "trace"};
    static const wire::FieldPath spansPath{&tracePath, "spans"};
    return wire::decodeDocument(
        body, wire::Strings::Displayable,
        [&](const wire::IndexedNode& root) -> Status {
            const auto list = plainSpanList(root);
            if (!list)
                return useWholeTrace([&](auto& response) { return wire::decodeNode(root, response, nullptr); }, use);
            if (!*list) {
                const wire::List<TraceSpan> absent;
                DecodedSpans none(absent);
                use(none);
                return success();
            }
            auto spans = IndexedSpans::read(**list, &spansPath);
            if (!spans) return spans.error();
            use(*spans);
            return success();
        },
        [&](const wire::Json& root) {
            return useWholeTrace([&](auto& response) { return wire::decodeValue(root, response, nullptr); }, use);
        });
}

}  // namespace quillmar::traceexport
