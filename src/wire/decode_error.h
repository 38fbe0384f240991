#pragma once
// Error texts of decoding, naming the field by its path of JSON keys.
#include <string_view>

#include "util/result.h"
#include "wire/json.h"

namespace quillmar::wire {

// The chain of keys from the top-level record down to the field being decoded
// (list and map levels add nothing). Lives on the stack of the decoder.
struct FieldPath {
    const FieldPath* parent;
    std::string_view key;
};

// json: cannot unmarshal string into field "wallTime" of type integer
Error typeMismatch(const Json& value, std::string_view expectedType, const FieldPath* path);

// An error reported by a type's own wireDecode, placed at its field.
Error fieldError(const Error& error, const FieldPath* path);

}  // namespace quillmar::wire
