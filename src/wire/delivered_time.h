#pragma once
// A time the backend delivers as text ("2024-05-01 12:00:00", UTC without a
// zone). Records keep the text as delivered, for the text views; documents
// carry it as RFC 3339 UTC, and a text that is not a time as it was
// delivered, beside a null time:
//   "start_date": "2024-05-01T12:00:00Z"
//   "start_date": null, "start_dateText": "soon"
#include <string>
#include <string_view>

#include "wire/writer.h"

namespace quillmar::wire {

struct DeliveredTime : std::string {
    using std::string::string;
    DeliveredTime() = default;
    DeliveredTime(std::string text) : std::string(std::move(text)) {}
};

// The value alone: RFC 3339 UTC, null when empty, else the text.
void wireEncode(Writer& writer, const DeliveredTime& time);
// The member `key` and, for a text that is not a time, `<key>Text`.
void wireEncodeMember(Writer& writer, std::string_view key, const DeliveredTime& time);

}  // namespace quillmar::wire
