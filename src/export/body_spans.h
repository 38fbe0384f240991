#pragma once
// The span list of a trace's detailed summary, read from the body's text.
#include <string_view>

#include "export/span_source.h"
#include "util/function_ref.h"
#include "util/result.h"

namespace quillmar::traceexport {

// Hands the span list of `body` to `use`, read straight from the text. A
// body in which the matching rules would have to choose the list among
// members, or that the validating parser does not take, is decoded whole
// first. Fails as decoding the body fails, before `use` is called.
Status readBodySpans(std::string_view body, FunctionRef<void(SpanSource&)> use);

}  // namespace quillmar::traceexport
