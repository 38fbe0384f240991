#pragma once
// A time the backend delivers as text ("2024-05-01 12:00:00", UTC without a
// zone). Records keep the text as delivered, for the text views; documents
// carry it as RFC 3339 UTC, and a text that is not a time as it was
// delivered, beside a null time:
//   "start_date": "2024-05-01T12:00:00Z"
//   "start_date": null, "start_dateText": "soon"
#include <concepts>
#include <string>
#include <string_view>

#include "wire/json.h"
#include "wire/writer.h"

namespace quillmar::wire {

struct DeliveredTime : std::string {
    using std::string::string;
    DeliveredTime() = default;
    DeliveredTime(std::string text) : std::string(std::move(text)) {}
};

void encodeDeliveredTime(Writer& writer, const DeliveredTime& time);
void encodeDeliveredTimeMember(Writer& writer, std::string_view key, const DeliveredTime& time);

// The codec's extension points, for this type alone (a plain string, which
// converts to it, stays a string).
// The value alone: RFC 3339 UTC, null when empty, else the text.
template <std::same_as<DeliveredTime> T>
void wireEncode(Writer& writer, const T& time) {
    encodeDeliveredTime(writer, time);
}
// The member `key` and, for a text that is not a time, `<key>Text`.
template <std::same_as<DeliveredTime> T>
void wireEncodeMember(Writer& writer, std::string_view key, const T& time) {
    encodeDeliveredTimeMember(writer, key, time);
}

// The schemas of both: the time, RFC 3339 text or null, and `<key>Text`
// beside it.
Json wireSchema(const DeliveredTime*);
void wireDescribeBeside(Json& properties, std::string_view key, const DeliveredTime*);

}  // namespace quillmar::wire
