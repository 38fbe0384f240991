#pragma once
// Value formats shared by the views: numbers, ranges, sizes, missing values
// and the all-services marker.
#include <cstdint>
#include <string>
#include <string_view>

namespace quillmar::term {

// 1234567 -> "1,234,567"; negatives keep their sign ("-1,000").
std::string formatProjectRequestCount(int64_t count);

// Up to 60 minutes "N minutes", beyond that hours with at most two decimals
// ("1.5 hours", "24 hours").
std::string formatProjectRange(int64_t minutes);

// Kilobytes shown in the largest binary unit that keeps the amount at or
// above 1 ("1.5 MB", "0 B").
std::string formatServiceMemory(int64_t kilobytes);

// Fixed `decimals` digits, then trailing zeros and a trailing point removed
// (1.50 -> "1.5", 2.00 -> "2"). Never yields "-0".
std::string formatDecimalTrimmed(double value, int decimals);

// "n/a" for an empty value, else the value as it is.
std::string emptyIssueValue(std::string_view value);

// The backend's marker for "every service" as a service filter.
inline constexpr std::string_view kAllServices = "__all";
// "All" for kAllServices, else the service as it is.
std::string formatServiceFilter(std::string_view service);

}  // namespace quillmar::term
