#include <gtest/gtest.h>

#include <string>

#include "term/width.h"

using namespace quillmar::term;

namespace quillmar {
namespace {

TEST(TermWidthTest, VisibleWidthSkipsEscapesAndCountsWideCharacters) {
    struct Case {
        std::string text;
        size_t width;
    };
    const Case cases[] = {
        {"", 0},
        {"acme/shop", 9},
        {"\x1b[2mdim\x1b[0m", 3},
        {"\x1b[1;31mbold red\x1b[0m", 8},
        {"\x1b]8;;https://x.test/a\x1b\\link\x1b]8;;\x1b\\", 4},
        {"\x1b]8;;https://x.test/a\alink\x1b]8;;\a", 4},  // BEL-terminated OSC
        {"\x1b[2m\x1b]8;;https://x.test\x1b\\https://x.test\x1b]8;;\x1b\\\x1b[0m", 14},
        {"日本語", 6},
        {"ｆｕｌｌ", 8},        // fullwidth forms
        {"é", 1},               // precomposed
        {"e\xcc\x81", 1},       // e + combining acute
        {"ab\xff" "c", 4},      // invalid byte counts one
        {"\xe6\x97", 2},        // truncated sequence: two invalid bytes
        {"x\x1b[", 1},          // unterminated CSI runs to the end
    };
    for (const Case& c : cases) EXPECT_EQ(visibleWidth(c.text), c.width) << c.text;
}

TEST(TermWidthTest, CodePointCount) {
    EXPECT_EQ(codePointCount(""), 0u);
    EXPECT_EQ(codePointCount("Date:"), 5u);
    EXPECT_EQ(codePointCount("Größe:"), 6u);
    EXPECT_EQ(codePointCount("日本"), 2u);
    EXPECT_EQ(codePointCount("\xed\xa0\x80"), 3u);  // encoded surrogate: three invalid bytes
    EXPECT_EQ(codePointCount("\xf0\x9f\x98\x80!"), 2u);
}

}  // namespace
}  // namespace quillmar
