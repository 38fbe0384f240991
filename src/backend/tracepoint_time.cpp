/*
 * Wire conversion for TracepointTime: decoding takes only an RFC 3339 string, while encoding
 * writes null for a zero time and otherwise a second-precision UTC string, which matches the
 * string-or-null schema.
 */
#include "backend/tracepoint_records.h"

namespace quillmar::backend {

Status wireDecode(const wire::Json& value, TracepointTime& out) {
    if (!value.is_string()) return Error{"time must be an RFC 3339 string"};
    auto parsed = parseRFC3339(value.get<std::string>());
    if (!parsed) return parsed.error();
    static_cast<UtcTime&>(out) = *parsed;
    return success();
}

wire::Json wireSchema(const TracepointTime*) { return wire::Json{{"type", {"string", "null"}}}; }

void wireEncode(wire::Writer& writer, const TracepointTime& value) {
    if (value.isZero()) {
        writer.null();
        return;
    }
    writer.string(formatUtc(value, "%Y-%m-%dT%H:%M:%SZ"));
}

}  // namespace quillmar::backend
