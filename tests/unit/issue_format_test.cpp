// Texts of the issue views: query times, type labels and follow-up commands.
#include <gtest/gtest.h>

#include "commands/issue/format.h"
#include "commands/issue/rendering.h"

using namespace quillmar::backend;
using namespace quillmar::term;

namespace quillmar::commands {
namespace {

TEST(IssueFormat, SlowSQLMicroseconds) {
    struct Case {
        double microseconds;
        const char* text;
    } cases[] = {
        {1500, "1.50 ms"},
        {9999, "10.00 ms"},  // decimals chosen before rounding
        {25000, "25.0 ms"},
        {999999, "1000 ms"},
        {1000001, "1.00 s"},
        {2.5e6, "2.50 s"},
        {60e6, "60.0 s"},
        {90e6, "1 m 30 s"},
        {5400e6, "1 h 30 m"},
        {86400e6, "24 h 0 m"},
        {86400e6 + 1, "1 days 0 h"},
        {216000e6, "2 days 12 h"},
        {0, "- ms"},
        // A rest that rounds to a whole larger unit is carried over.
        {179.7e6, "3 m 0 s"},
        {(2 * 86400 + 23.8 * 3600) * 1e6, "3 days 0 h"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatSlowSQLMicroseconds(c.microseconds), c.text) << c.microseconds;
}

TEST(IssueFormat, SlowSQLDurationAnnotation) {
    EXPECT_EQ(formatSlowSQLDuration({{"duration", " 1500 "}}), "1.50 ms");
    EXPECT_EQ(formatSlowSQLDuration({{"duration", "1.5e3"}}), "1.50 ms");
    for (const char* bad : {"-1", "fast", "", "nan", "inf", "12ms"}) {
        EXPECT_EQ(formatSlowSQLDuration({{"duration", bad}}), "n/a") << bad;
    }
    EXPECT_EQ(formatSlowSQLDuration({}), "n/a");
}

TEST(IssueFormat, SharedHelpers) {
    EXPECT_EQ(emptyIssueValue(""), "n/a");
    EXPECT_EQ(emptyIssueValue(" "), " ");
    EXPECT_EQ(formatIssueListService("__all"), "All");
    EXPECT_EQ(formatIssueListService("web"), "web");
    EXPECT_EQ(formatIssueTime(UtcTime{}), "n/a");
    EXPECT_EQ(formatIssueTime(fromUnixSeconds(1714564805)), "2024-05-01 12:00:05 UTC");
    EXPECT_EQ(formatIssueValues({}), "n/a");
    EXPECT_EQ(formatIssueValues({"web", "Worker", "api"}), "Worker, api, web");  // byte order
}

TEST(IssueFormat, ErrorTypeLabel) {
    struct Case {
        const char* type;
        const char* exceptionType;
        const char* label;
    } cases[] = {
        {"", "", "n/a"},
        {"", "RuntimeException", "RuntimeException"},
        {"Uncaught exception", "", "Uncaught exception"},
        {"TypeError", "TypeError", "TypeError"},
        {"Uncaught exception", "PDOException", "Uncaught exception (PDOException)"},
    };
    for (const auto& c : cases) {
        IssueSummary issue;
        issue.Type = c.type;
        issue.ExceptionType = c.exceptionType;
        EXPECT_EQ(errorTypeLabel(issue), c.label);
    }
}

TEST(IssueFormat, ShowCommandPutsDashedIdsAfterEndOfFlags) {
    EXPECT_EQ(errorRendering.ShowCommand("acme/shop", "abc/12"), "quillmar error show acme/shop abc/12");
    EXPECT_EQ(slowSQLRendering.ShowCommand("acme/shop", "-x y"), "quillmar slow-sql show acme/shop -- '-x y'");
    EXPECT_EQ(nonFatalRendering.ShowCommand("acme/it's", ""), "quillmar non-fatal show 'acme/it'\"'\"'s' ''");
}

TEST(IssueFormat, NextPageCommandKeepsTheAppliedFilters) {
    IssueList list;
    list.Project = "acme/shop";
    list.Environment = "prod eu";
    list.Service = "web";
    list.TransactionID = 7;
    list.Level = "warning";
    list.Status = "open";
    EXPECT_EQ(nonFatalRendering.NextPageCommand(list, 3),
              "quillmar non-fatal list acme/shop '--environment=prod eu' --service=web --transaction=7 "
              "--level=warning --status=open --page=3");

    IssueList plain;
    plain.Project = "acme/shop";
    plain.Service = "__all";
    EXPECT_EQ(errorRendering.NextPageCommand(plain, 2), "quillmar error list acme/shop --page=2");
}

}  // namespace
}  // namespace quillmar::commands
