#pragma once
// Small text formats the issue views share (and other views reuse).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/issue_records.h"
#include "util/time.h"
#include "commands/layers.h"

namespace quillmar::commands {



// "2024-05-01 12:00:00 UTC", or "n/a" for the zero time.
std::string formatIssueTime(const UtcTime& time);

// Sorted and joined with ", "; "n/a" for none.
std::string formatIssueValues(std::vector<std::string> values);

// The slow SQL query time in microseconds from the "duration" annotation;
// none when it is missing, not a number or negative.
std::optional<double> slowSQLDurationMicroseconds(const IssueAnnotations& annotations);
// The query time of a slow SQL group: its latest occurrence's, else the group's.
std::optional<double> slowSQLQueryTimeMicroseconds(const IssueDetails& details);

// slowSQLDurationMicroseconds as text; "n/a" when there is none.
std::string formatSlowSQLDuration(const IssueAnnotations& annotations);

// 1500 -> "1.50 ms", 90e6 -> "1 m 30 s", 0 -> "- ms".
std::string formatSlowSQLMicroseconds(double microseconds);

}  // namespace quillmar::commands
