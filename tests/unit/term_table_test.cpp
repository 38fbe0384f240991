/*
 * Checks header transformation and the rendering of ServiceTable, which takes a per-column
 * alignment and headers, then rows appended one at a time. Each column is its widest visible cell
 * plus one blank on either side. Headers are centred, and a dashed rule with "+" at the joins
 * follows them only when rows exist. Cells are padded by visible width, so escape sequences and
 * wide characters keep the columns aligned.
 */
#include <gtest/gtest.h>

#include <string>

#include "term/header.h"
#include "term/table.h"
#include "term_env_guard.h"

using namespace quillmar::term;

namespace quillmar {
namespace {

TEST(TermTableTest, HeaderTransformation) {
    struct Case {
        std::string header;
        std::string expected;
    };
    const Case cases[] = {
        {"Trace ID", "TRACE ID"},
        {"Response Time", "RESPONSE TIME"},
        {"95p", "95 P"},
        {"*custom_layer", "* CUSTOM LAYER"},
        {"HTTPServer", "HTTP SERVER"},
        {"requestCount", "REQUEST COUNT"},
        {"  spaced   out ", "SPACED OUT"},
        {"p95_time", "P 95 TIME"},
        {"a.b", "A . B"},            // the dot is its own word once split
        {"a.*b", "A  * B"},          // a dot next to punctuation becomes a blank
        {"0.5", "0 . 5"},
        {"Count (avg)", "COUNT  ( AVG )"},
        {"élan Ünit", "ÉLAN ÜNIT"},
        {"", ""},
        {"_", ""},
    };
    // Words are split at blanks and underscores, at lower-to-upper case changes, at the end of a
    // capital run before a lower-case letter, between letters and digits, and around punctuation.
    // They are then joined with blanks and upper-cased, and leading and trailing blanks vanish.
    for (const Case& c : cases) EXPECT_EQ(transformTableHeader(c.header), c.expected) << c.header;
}

TEST(TermTableTest, NameRequestsExampleByteForByte) {
    ServiceTable table = newServiceTable({Align::Left, Align::Right});
    table.setHeaders({"Name", "Requests"});
    table.appendRow({"acme/shop", "1,234"});
    table.appendRow({"acme/blog", "56"});
    // The first column is 9 for "acme/shop" plus a blank on each side, so 11 wide. "NAME" leaves 7
    // free, 3 on the left and 4 on the right. Right-aligned cells are padded on the left.
    EXPECT_EQ(table.renderToString(),
              "   NAME    | REQUESTS \n"
              "-----------+----------\n"
              " acme/shop |    1,234 \n"
              " acme/blog |       56 \n");

    quillmar::term::Output out;
    table.render(out);
    // render writes exactly the text that renderToString returns.
    EXPECT_EQ(out.take(), table.renderToString());
}

TEST(TermTableTest, WithoutRowsOnlyTheHeaderIsPrinted) {
    ServiceTable table = newServiceTable({Align::Left, Align::Right});
    table.setHeaders({"Trace ID", "Duration"});
    // With no rows the dashed rule is left out as well.
    EXPECT_EQ(table.renderToString(), " TRACE ID | DURATION \n");
}

TEST(TermTableTest, StyledCellsAlignByVisibleText) {
    const std::string dim = "\x1b[2m7\x1b[0m";
    const std::string link = "\x1b]8;;https://x.test/t/abc\x1b\\abc\x1b]8;;\x1b\\";
    ServiceTable table = newServiceTable({Align::Left, Align::Right});
    table.setHeaders({"Id", "Calls"});
    table.appendRow({link, dim});
    table.appendRow({"abcdef", "1234"});
    // The link shows "abc" (3 columns) and is padded after its escapes to match "abcdef" (6). The
    // dim "7" gets blanks before it to match "1234".
    EXPECT_EQ(table.renderToString(),
              "   ID   | CALLS \n"
              "--------+-------\n"
              " " + link + "    |     " + dim + " \n"
              " abcdef |  1234 \n");
}

TEST(TermTableTest, WideCharactersCountTwoColumns) {
    ServiceTable table = newServiceTable({Align::Left, Align::Left});
    table.setHeaders({"Name", "X"});
    table.appendRow({"日本語", "a"});
    table.appendRow({"ab", "b"});
    // "日本語" counts six columns, so "ab" gets four blanks of padding to match.
    EXPECT_EQ(table.renderToString(),
              "  NAME  | X \n"
              "--------+---\n"
              " 日本語 | a \n"
              " ab     | b \n");
}

TEST(TermTableTest, OddFreeSpaceGoesRightAndMissingCellsAreEmpty) {
    ServiceTable table = newServiceTable({Align::Left, Align::Right, Align::Left});
    table.setHeaders({"Id", "Count", "Note"});
    table.appendRow({"12345", "1"});
    // "ID" in the 5-wide column leaves 3 free, 1 before and 2 after. The row has no third cell, so
    // that cell is blank.
    EXPECT_EQ(table.renderToString(),
              "  ID   | COUNT | NOTE \n"
              "-------+-------+------\n"
              " 12345 |     1 |      \n");
}

TEST(TermTableTest, HeaderTransformCanBeSwitchedOff) {
    ServiceTable table = newServiceTable({Align::Left});
    table.setHeaders({"sql.query_time"});
    // Switching the transform off after setHeaders still leaves the header as given, so the
    // setting takes effect when rendering.
    table.disableHeaderTransform();
    table.appendRow({"x"});
    EXPECT_EQ(table.renderToString(),
              " sql.query_time \n"
              "----------------\n"
              " x              \n");
}

TEST(TermTableTest, MultiLineCellsStackWithinTheRow) {
    ServiceTable table = newServiceTable({Align::Left, Align::Right});
    table.setHeaders({"Message", "N"});
    table.appendRow({"first\nsecond line", "3"});
    // Each line of a multi-line cell gets its own output line. Other columns are blank on the
    // extra lines, and the column width comes from the longest line.
    EXPECT_EQ(table.renderToString(),
              "   MESSAGE   | N \n"
              "-------------+---\n"
              " first       | 3 \n"
              " second line |   \n");
}

}  // namespace
}  // namespace quillmar
