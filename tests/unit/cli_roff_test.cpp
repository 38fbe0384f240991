/*
 * Checks the roff text written for manual pages. roffText escapes a string for use inside one
 * line, roffParagraphs turns blank-line-separated text into filled or line-for-line blocks, and
 * roffExample puts an example in an indented no-fill block with its shared indentation removed.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/roff.h"
#include "util/strings.h"

namespace quillmar::cli {
namespace {

TEST(RoffTest, TextIsEscapedForUseWithinALine) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Dashes get a backslash and a backslash becomes \e. Non-ASCII characters become \[uXXXX]
    // escapes, and a byte that is not valid UTF-8 becomes the U+FFFD escape. Tab and newline
    // become spaces, and the escape character is dropped while the printable text after it stays.
    const Case cases[] = {
        {"--json", "\\-\\-json"},
        {"App\\Service::run", "App\\eService::run"},
        {"✓ 12 ms – done", "\\[u2713] 12 ms \\[u2013] done"},
        {"bad \xff byte", "bad \\[uFFFD] byte"},
        {"a\tb\nc\x1b[31m", "a b c[31m"},
    };
    for (const Case& c : cases) EXPECT_EQ(roffText(c.text), c.expected) << c.text;
}

// The first paragraph has no indented line, so its line break becomes a space and no .PP precedes
// it. Each later paragraph holds an indented line, so it is kept between .nf and .fi, a tab widens
// to eight spaces, and a line starting with a quote gets \& so roff does not read it as a control
// line.
TEST(RoffTest, ParagraphsAreFilledUnlessAnIndentedLineKeepsThemLineForLine) {
    EXPECT_EQ(roffParagraphs("Reads the nearest\n.quillmar.json file.\n\nExample:\n  quillmar run php a.php\n\n"
                             "\tquillmar trace show ID\n'quoted' start"),
              "Reads the nearest .quillmar.json file.\n"
              ".PP\n.nf\nExample:\n  quillmar run php a.php\n.fi\n"
              ".PP\n.nf\n        quillmar trace show ID\n\\&'quoted' start\n.fi\n");
    // A long filled paragraph becomes input lines of at most 80 bytes, none
    // of which starts with a control character.
    std::string text;
    // Every ".dot" word could land at the start of a wrapped line, so the loop checks that
    // wrapping never lets one begin a line.
    for (int i = 0; i < 40; ++i) text += "word-" + std::to_string(i) + " .dot ";
    for (const auto& line : splitLines(roffParagraphs(text))) {
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_FALSE(startsWith(line, ".") || startsWith(line, "'")) << line;
    }
}

TEST(RoffTest, ExamplesLoseTheIndentationTheyShare) {
    // The two-space indent shared by both lines is removed, so the second line keeps two of its
    // four spaces. The blank line is kept, and the dash in -m is escaped.
    EXPECT_EQ(roffExample("  quillmar event create -m 15 acme/shop release\n\n    or without [flags]\n"),
              ".RS 4\n.nf\nquillmar event create \\-m 15 acme/shop release\n\n  or without [flags]\n.fi\n.RE\n");
    // Text holding only whitespace yields no block at all.
    EXPECT_EQ(roffExample(" \n"), "");
}

}  // namespace
}  // namespace quillmar::cli
