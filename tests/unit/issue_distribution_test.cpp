// The occurrence histogram: merging buckets, bar levels and the range line.
#include <gtest/gtest.h>

#include "commands/issue/distribution.h"
#include "term_env_guard.h"

using namespace quillmar::backend;
using namespace quillmar::term;

namespace quillmar::commands {
namespace {

// Builds consecutive one-hour buckets that start at 1714521600 (2024-05-01 00:00 UTC). Bucket i
// spans start + 3600*i to start + 3600*(i+1) and holds counts[i].
std::vector<IssueOccurrenceBucket> bucketsWithCounts(const std::vector<int64_t>& counts) {
    std::vector<IssueOccurrenceBucket> buckets;
    for (size_t i = 0; i < counts.size(); ++i) {
        buckets.push_back({fromUnixSeconds(1714521600 + 3600 * static_cast<int64_t>(i)),
                           fromUnixSeconds(1714521600 + 3600 * static_cast<int64_t>(i + 1)), counts[i]});
    }
    return buckets;
}

TEST(IssueDistribution, MergesIntoAtMostTheMaximumCells) {
    // 90 -> 60: even cells take one source bucket, odd cells two.
    std::vector<int64_t> counts(90);
    for (size_t i = 0; i < counts.size(); ++i) counts[i] = static_cast<int64_t>(i);
    auto source = bucketsWithCounts(counts);
    // In 90 -> 60, cell 1 takes source buckets 1 and 2 (1 + 2 = 3) and cell 2 takes source bucket
    // 3 alone. A merged cell runs from its first source Start to its last source End, and the
    // total is unchanged: 0 + ... + 89 = 4005.
    auto merged = compactIssueOccurrenceBuckets(source, 60);
    ASSERT_EQ(merged.size(), 60u);
    EXPECT_EQ(merged[0].Count, 0);
    EXPECT_EQ(merged[1].Count, 1 + 2);
    EXPECT_EQ(merged[2].Count, 3);
    EXPECT_EQ(merged[1].Start, source[1].Start);
    EXPECT_EQ(merged[1].End, source[2].End);
    EXPECT_EQ(merged[59].End, source[89].End);
    int64_t total = 0;
    for (const auto& bucket : merged) total += bucket.Count;
    EXPECT_EQ(total, 89 * 90 / 2);

    // 61 -> 60: only the last cell holds two source buckets.
    auto odd = compactIssueOccurrenceBuckets(bucketsWithCounts(std::vector<int64_t>(61, 1)), 60);
    ASSERT_EQ(odd.size(), 60u);
    for (size_t i = 0; i < 59; ++i) EXPECT_EQ(odd[i].Count, 1) << i;
    EXPECT_EQ(odd[59].Count, 2);

    // Three buckets already fit in 60 cells and are returned unmerged, and a limit of 0 also
    // leaves them as they are.
    EXPECT_EQ(compactIssueOccurrenceBuckets(bucketsWithCounts({1, 2, 3}), 60).size(), 3u);
    EXPECT_EQ(compactIssueOccurrenceBuckets(bucketsWithCounts({1, 2, 3}), 0).size(), 3u);
}

// Each bar has one of eight levels, scaled against the largest count and rounded up; zero and
// negative counts print "·". For {0, 1, 3, 8}, 1/8 of eight levels is 1 (▁), 3/8 is 3 (▃) and 8/8
// is 8 (█). For {1, 100, -2}, 0.08 rounds up to level 1. The INT64_MAX case gives exactly half,
// level 4, with no overflow.
TEST(IssueDistribution, SparklineLevelsRoundUp) {
    EXPECT_EQ(issueOccurrenceSparkline(bucketsWithCounts({0, 1, 3, 8})), "·▁▃█");
    EXPECT_EQ(issueOccurrenceSparkline(bucketsWithCounts({1, 100, -2})), "▁█·");
    EXPECT_EQ(issueOccurrenceSparkline(bucketsWithCounts({0, 0})), "··");
    EXPECT_EQ(issueOccurrenceSparkline(bucketsWithCounts({INT64_MAX / 2, INT64_MAX})), "▄█");
    EXPECT_EQ(issueOccurrenceSparkline({}), "");
}

// "→" is counted as one column. Two 20-column times plus " → " take 23 columns, so 17 blanks of
// padding fill the line to 60.
TEST(IssueDistribution, RangeLineIsSixtyCharactersForFullTimes) {
    const std::string start = formatIssueDistributionTime(fromUnixSeconds(1714521600));
    EXPECT_EQ(start, "2024-05-01 00:00 UTC");
    EXPECT_EQ(formatIssueDistributionTime(UtcTime{}), "n/a");
    const std::string line = formatIssueDistributionRange(start, "2024-05-31 00:00 UTC", 60);
    EXPECT_EQ(line, start + std::string(17, ' ') + " → 2024-05-31 00:00 UTC");
    const auto joined = [](size_t left, std::string_view arrow, size_t right) {
        std::string text(left, 'a');
        text.append(arrow);
        text.append(right, 'b');
        return text;
    };
    EXPECT_EQ(formatIssueDistributionRange(std::string(30, 'a'), std::string(25, 'b'), 60),
              joined(30, "   → ", 25));  // padding of two
    // 40 + 27 columns already exceed 60, yet one padding blank is still kept before " → ".
    EXPECT_EQ(formatIssueDistributionRange(std::string(40, 'a'), std::string(27, 'b'), 60),
              joined(40, "  → ", 27));  // at least one blank when too wide
}

// Colours are switched off, so the output holds no escape codes. For {2, 5, 5, 0} the largest
// count is 5, so 2/5 of eight levels = 3.2 rounds up to ▄. The peak line names the first of the
// two equal maxima, 01:00 → 02:00, and the range ends at the last bucket's End, 04:00. A retention
// of 0 days prints "retention window", a count of 1 uses the singular, all-zero counts print no
// peak line, and an empty distribution prints only the "No occurrence" line.
TEST(IssueDistribution, RendersTotalsAndTheFirstPeak) {
    testing::EnvGuard env;
    env.colorsOff();
    IssueOccurrenceDistribution distribution{30, 1234, bucketsWithCounts({2, 5, 5, 0})};
    quillmar::term::Output out;
    renderIssueOccurrenceDistribution(out, distribution);
    distribution = {0, 1, bucketsWithCounts({0, 0})};
    renderIssueOccurrenceDistribution(out, distribution);
    renderIssueOccurrenceDistribution(out, {});
    EXPECT_EQ(out.take(),
              "  ▄██·\n"
              "  2024-05-01 00:00 UTC" + std::string(17, ' ') + " → 2024-05-01 04:00 UTC\n"
              "  1,234 occurrences in 30-day retention\n"
              "  Peak bucket: 5 occurrences · 2024-05-01 01:00 UTC → 2024-05-01 02:00 UTC\n"
              "  ··\n"
              "  2024-05-01 00:00 UTC" + std::string(17, ' ') + " → 2024-05-01 02:00 UTC\n"
              "  1 occurrence in retention window\n"
              "  No occurrence distribution recorded.\n");
}

}  // namespace
}  // namespace quillmar::commands
