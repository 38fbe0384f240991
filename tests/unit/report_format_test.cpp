// Percentages, millisecond and layer cells of the report views.
#include <gtest/gtest.h>

#include "commands/report/format.h"

using namespace quillmar::backend;
using namespace quillmar::term;

using namespace quillmar::commands;

TEST(ReportFormat, PercentageKeepsThreeSignificantDigits) {
    // Three significant digits are kept below 1000. For example, 0.04567 becomes "0.0457%" and
    // 99.99 rounds up to "100%". Whole parts of four digits stay whole, so 1234.4 gives "1234%".
    const std::pair<double, const char*> cases[] = {
        {0, "0%"},         {0.04567, "0.0457%"}, {1.2, "1.2%"},     {12.345, "12.3%"}, {33.333, "33.3%"},
        {0.5, "0.5%"},     {100, "100%"},        {1234.4, "1234%"}, {-2.5, "-2.5%"},   {99.99, "100%"},
        {0.125, "0.125%"}, {50, "50%"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(formatServicePercentage(value), expected) << value;
}

// Only zeros after the decimal point are removed, and the point goes with them once nothing
// follows it. The integer "100" keeps its zeros.
TEST(ReportFormat, TrimsFractionZerosOnly) {
    EXPECT_EQ(trimServiceFractionZeros("12.50"), "12.5");
    EXPECT_EQ(trimServiceFractionZeros("3.00"), "3");
    EXPECT_EQ(trimServiceFractionZeros("100"), "100");
    EXPECT_EQ(trimServiceFractionZeros("0.0"), "0");
}

TEST(ReportFormat, MillisecondAndLayerCells) {
    // A first argument of 0 gives "n/a" whatever the second is. Otherwise the value is printed
    // with a thousands separator.
    EXPECT_EQ(formatMillisecondCell(0, 250), "n/a");
    EXPECT_EQ(formatMillisecondCell(3, 1234), "1,234 ms");
    EXPECT_EQ(formatMillisecondCell(3, 0), "0 ms");
    // Both 0 and 1 show as the "at most 1 ms" cell. Values from 2 up are printed plainly.
    EXPECT_EQ(formatLayerCell(0), "\u22641 ms");
    EXPECT_EQ(formatLayerCell(1), "\u22641 ms");
    EXPECT_EQ(formatLayerCell(2), "2 ms");
    EXPECT_EQ(formatLayerCell(1234), "1,234 ms");
}
