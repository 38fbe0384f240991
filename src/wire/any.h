#pragma once
// Conversions between parsed documents and Any values, and writing of both.
#include "wire/json.h"
#include "wire/writer.h"

namespace quillmar::wire {

// The value as an Any field holds it: every number becomes a double.
Any toAny(const Json& value);

// The document that writing `value` and parsing it again would give: whole
// doubles below 1e21 that fit an int64 come back as integers.
Json toJson(const Any& value);

// Writes a node with object keys in ascending byte order.
void writeNode(Writer& writer, const Any& value);
void writeNode(Writer& writer, const Json& value);

}  // namespace quillmar::wire
