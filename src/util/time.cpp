/*
 * Converts between text times and UtcTime with its own calendar arithmetic, without time zones.
 * The parsers share a Scanner that reads fixed-width digit fields and single characters from left
 * to right. Each parser hands its fields to fromFields, which checks their ranges and turns the
 * civil date into seconds since 1970 with daysFromCivil. formatUtc goes the other way through
 * civilFromDays. Dates are proleptic Gregorian, and leap seconds are not represented.
 */
#include "util/time.h"

#include <sys/time.h>

namespace quillmar {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so a leap day falls at the end of the shifted year and January and
    // February belong to the year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306
    // and doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Floors the division for negative years, so each era is a block of 400 years, which is 146097
    // days.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day within the shifted year: March is month 0, and (153 * month + 2) / 5 gives the days
    // before a month. For April (month 1) that is 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct CivilDate {
    int64_t year;
    unsigned month;
    unsigned day;
};

// The proleptic Gregorian date `days` after 1970-01-01 (inverse of daysFromCivil).
CivilDate civilFromDays(int64_t days) {
    days += 719468;
    // Moves the day count onto the same March-based eras as daysFromCivil; subtracting 146096
    // makes the division floor for negative days.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    // Year within the era: the /1460, /36524 and /146096 terms take out the leap days before
    // dividing by 365.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned day = doy - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    // Months 1 and 2 belong to the next calendar year, because the era's year starts in March.
    return {static_cast<int64_t>(yoe) + era * 400 + (month <= 2), month, day};
}

// Zero-padded to at least `width` digits; negative numbers keep their sign in front.
void appendPadded(std::string& out, int64_t value, size_t width) {
    // The value is negated as uint64_t, which covers INT64_MIN too. For -1 with width 4, the
    // digits are "1", then "-" and "000" are added, giving "-0001".
    std::string digits = std::to_string(value < 0 ? -static_cast<uint64_t>(value) : static_cast<uint64_t>(value));
    if (value < 0) out += '-';
    if (digits.size() < width) out.append(width - digits.size(), '0');
    out += digits;
}

bool isLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(int64_t y, unsigned m) {
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12; fromFields checks the month before it calls this.
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}
    // Reads exactly count digits. On failure pos_ stays where it was, so a caller can try another
    // form.
    bool digits(size_t count, int& value) {
        if (pos_ + count > text_.size()) return false;
        value = 0;
        for (size_t i = 0; i < count; ++i) {
            char c = text_[pos_ + i];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        pos_ += count;
        return true;
    }
    bool literal(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool atEnd() const { return pos_ == text_.size(); }
    std::string_view rest() const { return text_.substr(pos_); }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

Result<UtcTime> fromFields(std::string_view text, int year, int month, int day, int hour, int minute, int second,
                           int32_t nanos, int offsetSeconds) {
    // The checks run in order, so daysInMonth only sees a valid month; a second of 60 is refused.
    if (month < 1 || month > 12 || day < 1 || static_cast<unsigned>(day) > daysInMonth(year, static_cast<unsigned>(month)) ||
        hour > 23 || minute > 59 || second > 59)
        return Error{"parsing time \"" + std::string(text) + "\": field out of range"};
    UtcTime time;
    time.set = true;
    // The offset is subtracted, so 14:00 at +02:00 becomes 12:00 UTC.
    time.unixSeconds = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
                       hour * 3600 + minute * 60 + second - offsetSeconds;
    time.nanos = nanos;
    return time;
}

}  // namespace

Result<UtcTime> parseRFC3339(std::string_view text) {
    const Error invalid{"parsing time \"" + std::string(text) + "\" as RFC 3339: invalid date and time"};
    Scanner s(text);
    int year, month, day, hour, minute, second;
    if (!s.digits(4, year) || !s.literal('-') || !s.digits(2, month) || !s.literal('-') || !s.digits(2, day))
        return invalid;
    // Lower-case t and z are accepted as well as T and Z.
    if (!s.literal('T') && !s.literal('t')) return invalid;
    if (!s.digits(2, hour) || !s.literal(':') || !s.digits(2, minute) || !s.literal(':') || !s.digits(2, second))
        return invalid;
    int32_t nanos = 0;
    if (s.literal('.')) {
        int count = 0;
        int digit;
        // Any number of fraction digits is read, but only the first nine count, and fewer digits
        // are scaled up: ".5" gives count 1 and nanos 500000000.
        while (s.digits(1, digit)) {
            if (count < 9) nanos = nanos * 10 + digit;
            ++count;
        }
        if (count == 0) return invalid;
        for (int i = count; i < 9; ++i) nanos *= 10;
    }
    int offset = 0;
    if (s.literal('Z') || s.literal('z')) {
    } else if (s.peek('+') || s.peek('-')) {
        // Only '-' makes the offset negative; otherwise the '+' is consumed.
        bool negative = s.literal('-');
        if (!negative) s.literal('+');
        int oh, om;
        if (!s.digits(2, oh) || !s.literal(':') || !s.digits(2, om) || oh > 23 || om > 59) return invalid;
        offset = (oh * 3600 + om * 60) * (negative ? -1 : 1);
    } else {
        return invalid;
    }
    // Nothing may follow the offset.
    if (!s.atEnd()) return invalid;
    return fromFields(text, year, month, day, hour, minute, second, nanos, offset);
}

Result<UtcTime> parseUtcMinutes(std::string_view text) {
    const Error invalid{"parsing time \"" + std::string(text) + "\": expected YYYY-MM-DD HH:MM"};
    Scanner s(text);
    int year, month, day, hour, minute;
    if (!s.digits(4, year) || !s.literal('-') || !s.digits(2, month) || !s.literal('-') || !s.digits(2, day) ||
        !s.literal(' ') || !s.digits(2, hour) || !s.literal(':') || !s.digits(2, minute) || !s.atEnd())
        return invalid;
    return fromFields(text, year, month, day, hour, minute, 0, 0, 0);
}

Result<UtcTime> parseDeliveredTime(std::string_view text) {
    // Tries "YYYY-MM-DD HH:MM" first, then the same form with seconds, then RFC 3339. When all
    // three fail, the caller sees the RFC 3339 error.
    if (auto minutes = parseUtcMinutes(text)) return minutes;
    Scanner s(text);
    int year, month, day, hour, minute, second;
    if (s.digits(4, year) && s.literal('-') && s.digits(2, month) && s.literal('-') && s.digits(2, day) &&
        s.literal(' ') && s.digits(2, hour) && s.literal(':') && s.digits(2, minute) && s.literal(':') &&
        s.digits(2, second) && s.atEnd())
        return fromFields(text, year, month, day, hour, minute, second, 0, 0);
    return parseRFC3339(text);
}

UtcTime nowUtc() {
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    // Microseconds are multiplied into nanoseconds.
    return UtcTime{true, tv.tv_sec, static_cast<int32_t>(tv.tv_usec * 1000)};
}

UtcTime fromUnixSeconds(int64_t seconds) { return UtcTime{true, seconds, 0}; }

// %Y always has at least four digits ("0999"); the year before year 0 is "-0001".
std::string formatUtc(const UtcTime& time, const char* format) {
    // Floor division: the seconds before 1970 belong to the previous day.
    int64_t days = time.unixSeconds / 86400;
    // C++ division truncates toward zero, so a negative remainder moves into the previous day:
    // unixSeconds -1 gives days -1 and secondOfDay 86399, which prints as 1969-12-31 23:59:59.
    int64_t secondOfDay = time.unixSeconds % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    const CivilDate date = civilFromDays(days);
    std::string out;
    for (const char* p = format; *p; ++p) {
        // A '%' at the very end of the format is copied as it is.
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        switch (*++p) {
            case 'Y': appendPadded(out, date.year, 4); break;
            case 'm': appendPadded(out, date.month, 2); break;
            case 'd': appendPadded(out, date.day, 2); break;
            case 'H': appendPadded(out, secondOfDay / 3600, 2); break;
            case 'M': appendPadded(out, secondOfDay / 60 % 60, 2); break;
            case 'S': appendPadded(out, secondOfDay % 60, 2); break;
            case '%': out += '%'; break;
            // An unknown conversion is copied with its '%', so "%x" stays "%x".
            default:
                out += '%';
                out += *p;
                break;
        }
    }
    return out;
}

}  // namespace quillmar
