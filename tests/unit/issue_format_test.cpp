// Texts of the issue views: query times, type labels and follow-up commands.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "commands/issue/format.h"
#include "commands/issue/list_view.h"
#include "commands/issue/rendering.h"
#include "term/formats.h"
#include "term_env_guard.h"

using namespace quillmar::backend;
using namespace quillmar::term;

namespace quillmar::commands {
namespace {

// The number of decimals follows the unit value before rounding. 9.999 ms is below 10, so it keeps
// two decimals and prints "10.00 ms"; 999.999 ms keeps none and prints "1000 ms". Up to 60 s a
// single unit is used; beyond that two units are used. Exactly 24 h still prints as hours, and
// more than that prints as days. Zero prints "- ms".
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
    // The annotation is a string: surrounding spaces are trimmed and exponent form is accepted. A
    // negative, non-finite or non-numeric value, a value with a unit suffix, or a missing key all
    // give "n/a".
    EXPECT_EQ(formatSlowSQLDuration({{"duration", " 1500 "}}), "1.50 ms");
    EXPECT_EQ(formatSlowSQLDuration({{"duration", "1.5e3"}}), "1.50 ms");
    for (const char* bad : {"-1", "fast", "", "nan", "inf", "12ms"}) {
        EXPECT_EQ(formatSlowSQLDuration({{"duration", bad}}), "n/a") << bad;
    }
    EXPECT_EQ(formatSlowSQLDuration({}), "n/a");
}

TEST(IssueFormat, SharedHelpers) {
    // Only an empty string becomes "n/a"; a blank string is kept as it is.
    EXPECT_EQ(emptyIssueValue(""), "n/a");
    EXPECT_EQ(emptyIssueValue(" "), " ");
    EXPECT_EQ(formatServiceFilter("__all"), "All");
    EXPECT_EQ(formatServiceFilter("web"), "web");
    EXPECT_EQ(formatIssueTime(UtcTime{}), "n/a");
    EXPECT_EQ(formatIssueTime(fromUnixSeconds(1714564805)), "2024-05-01 12:00:05 UTC");
    EXPECT_EQ(formatIssueValues({}), "n/a");
    // Values are sorted by byte, so "Worker" sorts before "api" and "web".
    EXPECT_EQ(formatIssueValues({"web", "Worker", "api"}), "Worker, api, web");  // byte order
}

// The type comes first, and a different exception type is added in parentheses; an equal one is
// not repeated. With no type the exception type is used alone, and with neither the label is
// "n/a".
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

// The follow-up commands under a list page, as printed and as the document's
// words: a dashed ID after the end of flags, the applied filters (whole
// words quoted) on the next page, the default "__all" service left out.
TEST(IssueListView, FollowUpsOfAPage) {
    testing::EnvGuard env;
    env.colorsOff();
    struct Case {
        IssueList list;
        // Bound to one of the rendering objects, which outlive the cases array.
        const issueRendering& rendering;
        std::string printed;  // from the page line on
        nlohmann::json words;
    };
    const auto page = [](std::string project, std::string service, IssuePagination pagination) {
        IssueList list;
        list.Project = std::move(project);
        list.Service = std::move(service);
        list.Pagination = pagination;
        return list;
    };
    // The pagination fields are page 2, total pages 3 and total items 41, which is how the page
    // line prints them. The project's apostrophe is shell-quoted as '"'"' in the printed text but
    // stays plain in the JSON words.
    IssueList filtered = page("acme/it's", "web", {2, 3, 41});
    filtered.Environment = "prod eu";
    filtered.Status = "open";
    filtered.Level = "warning";
    filtered.TransactionID = 7;
    filtered.Issues.resize(1);
    filtered.Issues[0].ID = "-x y";
    // Flag order is environment, service, transaction, level, status, page. The list view quotes
    // the whole word, as in '--environment=prod eu'. The last page, with no issues, prints no
    // follow-up lines and gives an empty followUps array.
    const Case cases[] = {
        {filtered, nonFatalRendering,
         "Page 2 of 3 · 41 non-fatal groups\n"
         "Inspect a non-fatal: quillmar non-fatal show 'acme/it'\"'\"'s' -- '-x y'\n"
         "Next page: quillmar non-fatal list 'acme/it'\"'\"'s' '--environment=prod eu' --service=web --transaction=7 "
         "--level=warning --status=open --page=3\n\n",
         {{"quillmar", "non-fatal", "show", "acme/it's", "--", "-x y"},
          {"quillmar", "non-fatal", "list", "acme/it's", "--environment=prod eu", "--service=web", "--transaction=7",
           "--level=warning", "--status=open", "--page=3"}}},
        {page("acme/shop", "__all", {1, 2, 30}), errorRendering,
         "Page 1 of 2 · 30 error groups\n"
         "Next page: quillmar error list acme/shop --page=2\n\n",
         {{"quillmar", "error", "list", "acme/shop", "--page=2"}}},
        {page("acme/shop", "", {3, 3, 1}), slowSQLRendering, "Page 3 of 3 · 1 slow SQL groups\n\n",
         nlohmann::json::array()},
    };
    for (const auto& c : cases) {
        Output out;
        renderIssueList(out, c.list, c.rendering);
        const std::string text = out.take();
        // The table above the page line is not compared; only the text from "Page " to the end is.
        const size_t pageLine = text.find("Page ");
        ASSERT_NE(pageLine, std::string::npos) << text;
        EXPECT_EQ(text.substr(pageLine), c.printed);

        JsonDocument doc;
        writeIssueListJson(doc, c.list, c.rendering);
        EXPECT_EQ(nlohmann::json::parse(doc.finish())["followUps"], c.words) << c.printed;
    }
}

}  // namespace
}  // namespace quillmar::commands
