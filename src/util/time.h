#pragma once
// Points in time as the backend sends them (RFC 3339) and as views print them (UTC).
#include <cstdint>
#include <string>
#include <string_view>

#include "util/result.h"

namespace quillmar {

struct UtcTime {
    bool set = false;           // false: the zero time ("unknown")
    int64_t unixSeconds = 0;
    int32_t nanos = 0;

    bool isZero() const { return !set; }
    friend bool operator==(const UtcTime&, const UtcTime&) = default;
};

// "2024-05-01T12:00:00Z", "2024-05-01T14:00:00.123+02:00" ...; converted to UTC.
Result<UtcTime> parseRFC3339(std::string_view text);
// "YYYY-MM-DD HH:MM" read as UTC.
Result<UtcTime> parseUtcMinutes(std::string_view text);
// A time as backends deliver it in text: "YYYY-MM-DD HH:MM:SS" or
// "YYYY-MM-DD HH:MM" read as UTC, or RFC 3339.
Result<UtcTime> parseDeliveredTime(std::string_view text);

UtcTime nowUtc();
UtcTime fromUnixSeconds(int64_t seconds);

// strftime-style formatting in UTC (%Y %m %d %H %M %S and literal text).
std::string formatUtc(const UtcTime& time, const char* format);

}  // namespace quillmar
