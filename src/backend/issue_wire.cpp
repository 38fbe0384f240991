/*
 * Converts the loosely typed parts of the backend's issue JSON into fixed values: text timestamps
 * into UtcTime, JSON numbers and numeric strings into int64_t, and annotation values into strings.
 * issueSummary combines these for one summary and stops at the first timestamp or annotation
 * error. The integer helpers never fail and fall back to 0 or to a clamped limit.
 */
#include "backend/issue_wire.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "wire/any.h"
#include "wire/writer.h"

namespace quillmar::backend {

// "+7" gives 7 and "-7" gives -7. "+-7", " 7", "7x", "" and values beyond the int64_t range give
// no value.
std::optional<int64_t> parseIssueInteger(std::string_view text) {
    // One optional sign, then digits only (from_chars takes "-" but not "+").
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this check, "+-7" would reach from_chars as "-7" and be accepted.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

namespace {

// Casting a NaN or out-of-range double to int64_t is undefined, so those cases are handled first.
// NaN becomes 0, values at or above 2^63 become the maximum, and values below -2^63 become the
// minimum; -2^63 itself fits and is cast.
int64_t truncateToInteger(double value) {
    if (std::isnan(value)) return 0;
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (value >= limit) return std::numeric_limits<int64_t>::max();
    if (value < -limit) return std::numeric_limits<int64_t>::min();
    // trunc cuts toward zero, so 3.9 gives 3 and -3.9 gives -3.
    return static_cast<int64_t>(std::trunc(value));
}

}  // namespace

Result<UtcTime> parseIssueTime(std::string_view text) {
    // Any other parse failure carries parseRFC3339's error, which callers prefix with the name of
    // the field.
    if (text.empty()) return UtcTime{};
    return parseRFC3339(text);
}

std::string stringifyIssueValue(const wire::Json& value) {
    // A string comes back without quotes, so "abc" stays abc, while the number 42 becomes the text
    // 42.
    if (value.is_string()) return value.get<std::string>();
    wire::Writer writer;
    wire::writeNode(writer, value);
    return writer.take();
}

int64_t issueInteger(const wire::Json& value) {
    // Unsigned values are handled first, so one above the int64_t maximum clamps to it instead of
    // wrapping.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        return number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? std::numeric_limits<int64_t>::max()
                   : static_cast<int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) return truncateToInteger(value.get<double>());
    // A malformed string such as "12a" yields 0, the same as a value of any other type.
    if (value.is_string()) return parseIssueInteger(value.get_ref<const std::string&>()).value_or(0);
    return 0;
}

Result<IssueAnnotations> issueAnnotations(const wire::Json& value) {
    IssueAnnotations annotations;
    if (value.is_null()) return annotations;
    if (value.is_array()) {
        // [] is read as no annotations; [1] is an error.
        if (!value.empty()) return Error{"issue annotations array must be empty"};
        return annotations;
    }
    if (!value.is_object()) return Error{"issue annotations must be an object or empty array"};
    // A repeated key: the last one wins, as for every other object.
    for (const auto& [key, member] : value.items()) annotations[key] = stringifyIssueValue(member);
    return annotations;
}

Result<IssueSummary> issueSummary(const issueSummaryDTO& dto) {
    auto first = parseIssueTime(dto.firstOccurred);
    if (!first) return Error{"invalid issue first-occurrence timestamp: " + first.errorText()};
    auto last = parseIssueTime(dto.lastOccurred);
    if (!last) return Error{"invalid issue last-occurrence timestamp: " + last.errorText()};
    auto annotations = issueAnnotations(dto.annotations);
    if (!annotations) return annotations.error();

    IssueSummary summary;
    // Both take the received type. A non-fatal sent as "warning" has Kind and Level "warning"
    // until FetchIssues or FetchIssue replaces Kind with the requested kind.
    summary.Kind = dto.issueType;
    summary.Level = dto.issueType;
    summary.ID = dto.id;
    summary.ExceptionType = dto.exceptionType;
    summary.Type = dto.type;
    summary.Message = dto.message;
    summary.Source = dto.source;
    summary.Occurrences = dto.occurrences;
    summary.OccurrencesSinceLastRelease = dto.occurrencesSinceLastRelease;
    summary.FirstOccurred = *first;
    summary.LastOccurred = *last;
    summary.Status = dto.status;
    summary.Environments.assign(dto.environments.begin(), dto.environments.end());
    summary.Services.assign(dto.services.begin(), dto.services.end());
    summary.Annotations = std::move(*annotations);
    return summary;
}

}  // namespace quillmar::backend
