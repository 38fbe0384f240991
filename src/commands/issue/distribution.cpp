/*
 * Draws the occurrence histogram of an issue group as a one-line sparkline with a time range
 * beneath it, followed by the total and the peak bucket. Buckets are first merged down to at most
 * kIssueHistogramCells. Each merged cell is then scaled against the tallest one into one of eight
 * block heights. The range line is padded to span kIssueHistogramWidth.
 */
#include "commands/issue/distribution.h"
#include "commands/layers.h"

#include <algorithm>
#include <cstdio>

#include <fmt/format.h>

#include "term/formats.h"
#include "term/style.h"
#include "util/utf8.h"
#include "term/width.h"

namespace quillmar::commands {

namespace {

constexpr std::string_view kRangeSeparator = " \u2192 ";
constexpr std::string_view kEmptyCell = "\u00b7";

}  // namespace

// Requires a non-empty vector, since it starts from front(). Ties keep the earliest bucket,
// because only a strictly larger count replaces the peak.
const IssueOccurrenceBucket& issuePeakBucket(const std::vector<IssueOccurrenceBucket>& buckets) {
    const IssueOccurrenceBucket* peak = &buckets.front();
    for (const auto& bucket : buckets) {
        if (bucket.Count > peak->Count) peak = &bucket;
    }
    return *peak;
}

std::vector<IssueOccurrenceBucket> compactIssueOccurrenceBuckets(const std::vector<IssueOccurrenceBucket>& buckets,
                                                                 size_t maximum) {
    const size_t n = buckets.size();
    // A maximum of zero means no limit, and a list already within the limit is returned unchanged.
    if (maximum == 0 || n <= maximum) return buckets;
    std::vector<IssueOccurrenceBucket> merged;
    merged.reserve(maximum);
    for (size_t i = 0; i < maximum; ++i) {
        // Splits n buckets into maximum runs of near-equal length: n = 10 and maximum = 4 give
        // [0,2), [2,5), [5,7) and [7,10). Since n > maximum, no run is empty.
        const size_t first = n * i / maximum;
        const size_t end = n * (i + 1) / maximum;
        // A merged bucket spans from its first bucket's Start to its last bucket's End and sums
        // their counts.
        IssueOccurrenceBucket bucket{buckets[first].Start, buckets[end - 1].End, 0};
        for (size_t j = first; j < end; ++j) bucket.Count += buckets[j].Count;
        merged.push_back(bucket);
    }
    return merged;
}

std::string issueOccurrenceSparkline(const std::vector<IssueOccurrenceBucket>& buckets) {
    int64_t peak = 0;
    for (const auto& bucket : buckets) peak = std::max(peak, bucket.Count);
    std::string line;
    for (const auto& bucket : buckets) {
        // Empty or negative buckets get the empty-cell mark instead of a bar.
        if (bucket.Count <= 0) {
            line += kEmptyCell;
            continue;
        }
        // 8 * count / peak rounded up; wide arithmetic keeps huge counts exact.
        const auto level = static_cast<int32_t>((static_cast<__int128>(bucket.Count) * 8 + peak - 1) / peak);
        // level is 1 to 8 for any positive count, selecting U+2581 (the lower one-eighth block)
        // through U+2588 (the full block). E.g. count 3 with peak 8 gives (24 + 7) / 8 = 3.
        appendCodePoint(line, 0x2580 + level);
    }
    return line;
}

std::string formatIssueDistributionTime(const UtcTime& time) {
    if (time.isZero()) return "n/a";
    return formatUtc(time, "%Y-%m-%d %H:%M UTC");
}

std::string formatIssueDistributionRange(std::string_view start, std::string_view end, size_t width) {
    const size_t used = codePointCount(start) + codePointCount(kRangeSeparator) + codePointCount(end);
    // Pads so the end label finishes at width code points: lengths 20, 3 and 20 in a width of 60
    // give 17 spaces. When the pieces leave fewer than two spare columns, one space is used.
    const size_t padding = used + 2 > width ? 1 : width - used;
    return std::string(start) + std::string(padding, ' ') + std::string(kRangeSeparator) + std::string(end);
}

std::string formatIssueOccurrenceCount(int64_t count) {
    return formatProjectRequestCount(count) + (count == 1 ? " occurrence" : " occurrences");
}

void renderIssueOccurrenceDistribution(Output& out, const IssueOccurrenceDistribution& distribution) {
    const auto& buckets = distribution.Buckets;
    if (buckets.empty()) {
        out.line("  " + terminalDim("No occurrence distribution recorded."));
        return;
    }
    // The sparkline uses the compacted buckets, while the range and peak lines below read the raw
    // buckets.
    std::string chart = "  " + issueOccurrenceSparkline(compactIssueOccurrenceBuckets(buckets, kIssueHistogramCells)) +
                      "\n  " +
                      formatIssueDistributionRange(formatIssueDistributionTime(buckets.front().Start),
                                                   formatIssueDistributionTime(buckets.back().End),
                                                   kIssueHistogramWidth) +
                      "\n";
    out.write(chart);

    const std::string retention = distribution.RetentionDays > 0
                                      ? fmt::format("{}-day retention", distribution.RetentionDays)
                                      : "retention window";
    out.line("  " + terminalDim(fmt::format("{} in {}", formatIssueOccurrenceCount(distribution.TotalOccurrences),
                                            retention)));

    const IssueOccurrenceBucket& peak = issuePeakBucket(buckets);
    // When no bucket has a positive count, the peak line is left out.
    if (peak.Count < 1) return;
    out.line("  " + terminalDim(fmt::format("Peak bucket: {} · {} → {}", formatIssueOccurrenceCount(peak.Count),
                                            formatIssueDistributionTime(peak.Start),
                                            formatIssueDistributionTime(peak.End))));
}

}  // namespace quillmar::commands
