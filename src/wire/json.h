#pragma once
// The JSON node types of the wire layer and the document parser.
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/result.h"

namespace quillmar::wire {

// A parsed document. Objects keep their members in document order, duplicate
// keys included, so that decoding can apply the member matching rules in order.
// Look members up by iterating; operator[] on a large object is linear.
using Json = nlohmann::ordered_json;

// A field that holds whatever JSON value was received. Decoded numbers are
// held as double; object keys are kept (and written) in byte order.
using Any = nlohmann::json;

// Documents nested deeper than this are refused: the decoders and writers recurse.
inline constexpr size_t maxDepth = 1000;

// What parsing does to the text of strings and member names.
enum class Strings {
    // Made displayable (see displayableText in util/utf8.h): every document the program
    // reads comes from outside, and its text may end up on a terminal.
    Displayable,
    // Kept as written, for values that must be checked rather than repaired.
    Verbatim,
};

// Parses one JSON document. Invalid UTF-8 inside the text is replaced by
// U+FFFD instead of failing the document.
Result<Json> parse(std::string_view text, Strings strings = Strings::Displayable);

}  // namespace quillmar::wire
