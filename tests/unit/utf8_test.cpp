#include <gtest/gtest.h>

#include <string>

#include "util/utf8.h"

namespace quillmar {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Utf8Test, DecodesValidSequencesAndRejectsEachInvalidByteAsOneUnit) {
    struct Case {
        std::string text;
        int32_t codePoint;
        size_t length;
    };
    const Case cases[] = {
        {"A", 'A', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
        {"\xC0\x80", -1, 1},          // overlong NUL
        {"\xC1\xBF", -1, 1},          // overlong
        {"\xE0\x9F\xBF", -1, 1},      // overlong three-byte form
        {"\xF0\x8F\xBF\xBF", -1, 1},  // overlong four-byte form
        {"\xED\xA0\x80", -1, 1},      // surrogate
        {"\xF4\x90\x80\x80", -1, 1},  // above U+10FFFF
        {"\xF5\x80\x80\x80", -1, 1},
        {"\x80", -1, 1},              // lone continuation byte
        {"\xE2\x82", -1, 1},          // truncated
        {"\xE2\x28\xAC", -1, 1},      // bad continuation
    };
    for (const Case& c : cases) {
        const DecodedRune rune = decodeRune(c.text, 0);
        EXPECT_EQ(rune.codePoint, c.codePoint) << ::testing::PrintToString(c.text);
        EXPECT_EQ(rune.length, c.length) << ::testing::PrintToString(c.text);
    }

    EXPECT_TRUE(isValidUtf8("plain \xC3\xA9 \xF0\x9F\x98\x80"));
    EXPECT_FALSE(isValidUtf8("a\xED\xA0\x80"));
    // A truncated sequence is two invalid bytes, each replaced on its own.
    EXPECT_EQ(repairUtf8("a\xE2\x82" "b\xC3\xA9"), "a" + kReplacement + kReplacement + "b\xC3\xA9");
}

TEST(Utf8Test, AppendCodePointRoundTripsThroughTheDecoder) {
    for (int32_t cp : {0x41, 0xE9, 0x7FF, 0x800, 0x20AC, 0xFFFF, 0x10000, 0x10FFFF}) {
        std::string encoded;
        appendCodePoint(encoded, cp);
        const DecodedRune rune = decodeRune(encoded, 0);
        EXPECT_EQ(rune.codePoint, cp);
        EXPECT_EQ(rune.length, encoded.size());
    }
}

TEST(Utf8Test, DisplayableTextReplacesControlsAndInvalidBytesAndDropsCarriageReturnsBeforeLineFeeds) {
    EXPECT_TRUE(isDisplayable("line\n\ttab \xC3\xA9"));
    EXPECT_FALSE(isDisplayable("\x1b[31mred"));
    EXPECT_FALSE(isDisplayable("c1 \xC2\x9B"));
    EXPECT_FALSE(isDisplayable("bad \xFF"));
    EXPECT_FALSE(isDisplayable("cr\r\n"));

    EXPECT_EQ(displayableText("a\r\nb\rc\x7f"), "a\nb" + kReplacement + "c" + kReplacement);
    EXPECT_EQ(displayableText("\x1b[2m \xC2\x9B \xFF"), kReplacement + "[2m " + kReplacement + " " + kReplacement);
    EXPECT_EQ(displayableText("ok\n\t\xC3\xA9"), "ok\n\t\xC3\xA9");
}

}  // namespace
}  // namespace quillmar
