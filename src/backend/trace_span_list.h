#pragma once
// Where a trace response keeps its span list, for the readers that take the
// spans from the response's text instead of decoding them with the trace.
#include <optional>

#include "wire/decode_error.h"
#include "wire/indexed_document.h"

namespace quillmar::backend {

// The path of the list: the member `spans` of the member `trace`.
const wire::FieldPath& traceSpansPath();

// The list in an indexed response: empty when the trace has none; nothing
// when the response does not name the trace or its list plainly (see
// wire::findPlainMember), and decoding the whole trace must read it.
std::optional<std::optional<wire::IndexedNode>> findPlainSpanList(const wire::IndexedNode& root);

}  // namespace quillmar::backend
