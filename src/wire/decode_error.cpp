/*
 * Builds the texts of decode errors, such as "json: cannot unmarshal string into field
 * "trace.wallTime" of type integer". describeKind names the kind of the received value, adding the
 * number when it is one. joinPath turns the FieldPath chain into a dotted key path.
 */
#include "wire/decode_error.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "util/decimal.h"

namespace quillmar::wire {

namespace {

std::string describeKind(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "bool";
        case Json::value_t::string: return "string";
        case Json::value_t::array: return "array";
        case Json::value_t::object: return "object";
        case Json::value_t::number_unsigned: return fmt::format("number {}", value.get<uint64_t>());
        case Json::value_t::number_integer: return fmt::format("number {}", value.get<int64_t>());
        // Adds ".0" to a text with no '.', 'e' or 'n', so a text such as 2 becomes "number 2.0"
        // and cannot be taken for an integer.
        case Json::value_t::number_float: {
            std::string text = shortestText(value.get<double>());
            // Keep a received 1.0 recognisable as a fraction.
            if (text.find_first_of(".en") == std::string::npos) text += ".0";
            return "number " + text;
        }
        default: return "value";
    }
}

std::string joinPath(const FieldPath* path) {
    std::vector<std::string_view> keys;
    // The chain runs from the field up to the root, so the keys are joined in reverse order. A
    // chain wallTime → trace gives "trace.wallTime", and a null path gives an empty string.
    for (const FieldPath* p = path; p != nullptr; p = p->parent) keys.push_back(p->key);
    std::string out;
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        if (!out.empty()) out += '.';
        out += *it;
    }
    return out;
}

}  // namespace

Error typeMismatch(const Json& value, std::string_view expectedType, const FieldPath* path) {
    if (path == nullptr) {
        return Error{fmt::format("json: cannot unmarshal {} into value of type {}", describeKind(value), expectedType)};
    }
    return Error{fmt::format("json: cannot unmarshal {} into field \"{}\" of type {}", describeKind(value),
                             joinPath(path), expectedType)};
}

Error fieldError(const Error& error, const FieldPath* path) {
    // An error that has no field path is returned unchanged.
    if (path == nullptr) return error;
    return Error{fmt::format("json: field \"{}\": {}", joinPath(path), error.text)};
}

}  // namespace quillmar::wire
