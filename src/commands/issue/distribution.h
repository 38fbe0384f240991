#pragma once
// The text histogram of an issue group's occurrences over the retention
// period: one bar cell per bucket, at most 60 cells.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "term/output.h"
#include "backend/issue_records.h"
#include "commands/layers.h"

namespace quillmar::commands {

inline constexpr size_t kIssueHistogramCells = 60;
inline constexpr size_t kIssueHistogramWidth = 60;

void renderIssueOccurrenceDistribution(Output& out, const IssueOccurrenceDistribution& distribution);

// The first bucket with the greatest count, in the order received; `buckets`
// must not be empty.
const IssueOccurrenceBucket& issuePeakBucket(const std::vector<IssueOccurrenceBucket>& buckets);

// Merges neighbouring buckets so that at most `maximum` remain; each result
// bucket covers floor(n/maximum) or ceil(n/maximum) source buckets.
std::vector<IssueOccurrenceBucket> compactIssueOccurrenceBuckets(const std::vector<IssueOccurrenceBucket>& buckets,
                                                                 size_t maximum);

// One block character per bucket, scaled to the largest count (rounded up,
// so any occurrence shows); a middle dot for an empty bucket.
std::string issueOccurrenceSparkline(const std::vector<IssueOccurrenceBucket>& buckets);

// "2024-05-01 12:00 UTC", or "n/a" for the zero time.
std::string formatIssueDistributionTime(const UtcTime& time);

// "start  → end" padded to `width` characters (at least one blank of padding).
std::string formatIssueDistributionRange(std::string_view start, std::string_view end, size_t width);

// "1 occurrence", "1,234 occurrences".
std::string formatIssueOccurrenceCount(int64_t count);

}  // namespace quillmar::commands
