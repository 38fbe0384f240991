/*
 * Checks how labelled issue fields are rendered: prefix, label and colon, padding, then the value,
 * with labels bold only when colours are on. The padding in one renderIssueFields call comes only
 * from the longest label in that call, so the two calls in the first test line up differently
 * ("Service" is 7 wide, 7 + 2 = 9; "Transaction" is 11 wide, 11 + 2 = 13).
 */
#include <gtest/gtest.h>

#include <string>

#include "term/fields.h"
#include "term_env_guard.h"

using namespace quillmar::term;

namespace quillmar {
namespace {

using testing::EnvGuard;

TEST(TermFieldsTest, ValuesStartTwoColumnsAfterLongestLabel) {
    EnvGuard env;
    env.colorsOff();
    quillmar::term::Output out;
    renderIssueFields(out, "  ", {{"Date", "2024-05-01 10:00 UTC"}, {"Service", "web"}});
    renderIssueFields(out, "", {{"Transaction", "GET /"}, {"URL", "n/a"}});
    EXPECT_EQ(out.take(),
              "  Date:    2024-05-01 10:00 UTC\n"
              "  Service: web\n"
              "Transaction: GET /\n"
              "URL:         n/a\n");
}

TEST(TermFieldsTest, LabelsAreBoldWhenEnabledAndWidthCountsCodePoints) {
    EnvGuard env;
    env.colorsOn();
    quillmar::term::Output out;
    // "Größe" is five code points but seven bytes, so "Id:" is padded to six plus one, four
    // blanks; the styled value passes through untouched.
    renderIssueFields(out, " ", {{"Größe", "\x1b[2mdim\x1b[0m"}, {"Id", "7"}});
    EXPECT_EQ(out.take(),
              " \x1b[1mGröße:\x1b[0m \x1b[2mdim\x1b[0m\n"
              " \x1b[1mId:\x1b[0m    7\n");
}

TEST(TermFieldsTest, GapIsOneBlankWhenLabelDoesNotFit) {
    EnvGuard env;
    env.colorsOff();
    // The value starts at the given width counted from the label's start; when label and colon
    // already reach it, as with width 5 and 4 here, one blank separates them. Width 6 gives "Env:"
    // two blanks, and an empty label still gets its colon.
    EXPECT_EQ(formatIssueField("", "Environment", 5, "prod"), "Environment: prod\n");
    EXPECT_EQ(formatIssueField("", "Env", 4, "prod"), "Env: prod\n");   // "Env:" fills the width
    EXPECT_EQ(formatIssueField("", "Env", 6, "prod"), "Env:  prod\n");
    EXPECT_EQ(formatIssueField("\t", "", 3, ""), "\t:  \n");
}

}  // namespace
}  // namespace quillmar
