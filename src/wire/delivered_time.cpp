/*
 * Writes a DeliveredTime into documents as RFC 3339 UTC text when it parses as a time, as null
 * when it is empty, and otherwise keeps the text as it was delivered. It also adds a schema for
 * the time and for the <key>Text member written beside it.
 */
#include "wire/delivered_time.h"

#include "util/time.h"

namespace quillmar::wire {

namespace {

constexpr const char* kRfc3339Utc = "%Y-%m-%dT%H:%M:%SZ";

}  // namespace

void encodeDeliveredTime(Writer& writer, const DeliveredTime& time) {
    // Writing the value alone leaves no place for a second member, so a text that does not parse
    // is written as it stands.
    if (time.empty()) return writer.null();
    auto parsed = parseDeliveredTime(time);
    writer.string(parsed ? formatUtc(*parsed, kRfc3339Utc) : std::string(time));
}

void encodeDeliveredTimeMember(Writer& writer, std::string_view key, const DeliveredTime& time) {
    writer.key(key);
    // An empty time skips the parser and writes only null. A text that does not parse writes null,
    // and then the same text under "<key>Text".
    auto parsed = time.empty() ? Result<UtcTime>(Error{}) : parseDeliveredTime(time);
    if (parsed) return writer.string(formatUtc(*parsed, kRfc3339Utc));
    writer.null();
    if (time.empty()) return;
    writer.key(std::string(key) + "Text");
    writer.string(time);
}

Json wireSchema(const DeliveredTime*) { return Json{{"type", Json::array({"string", "null"})}}; }

void wireDescribeBeside(Json& properties, std::string_view key, const DeliveredTime*) {
    properties[std::string(key) + "Text"] = Json{{"type", "string"}};
}

}  // namespace quillmar::wire
