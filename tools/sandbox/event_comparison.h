#pragma once
// The before/after comparison of a release or marker, taken from the same
// metrics and issue groups the other views show: the after window's figures
// are the service's metrics over that window, its errors and slow queries
// are the open issue groups that rose since the release.
#include <ctime>
#include <string>

#include <nlohmann/json.hpp>

namespace quillmar::sandbox {

// `status` is "complete", "pending" or "unavailable"; `at` is the event's time.
// Only the latest web release comes with the analysis of transactions,
// layers, errors and slow queries.
nlohmann::json eventComparison(const std::string& status, const std::string& service, std::time_t at,
                               std::time_t now);

}  // namespace quillmar::sandbox
