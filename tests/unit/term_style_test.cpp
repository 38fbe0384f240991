/*
 * Checks the terminal styling helpers, which read NO_COLOR and TERM on each call to decide whether
 * to style. The tests cover bold and dim wrapping, command titles and upper-cased section titles,
 * and hyperlinks written whatever the switch says. They also cover success and failure marks
 * coloured in either case, and the stripping of escape sequences back to plain text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "term/style.h"
#include "term_env_guard.h"

using namespace quillmar::term;

namespace quillmar {
namespace {

using testing::EnvGuard;

TEST(TermStyleTest, ColorSwitchFollowsNoColorAndTerm) {
    struct Case {
        std::optional<std::string> noColor;
        std::optional<std::string> term;
        bool enabled;
    };
    // Colour is on unless NO_COLOR holds a non-empty value or TERM is exactly "dumb"; with both
    // unset it is on.
    const Case cases[] = {
        {std::nullopt, std::nullopt, true},
        {std::nullopt, "xterm-256color", true},
        {"", "xterm", true},        // set but empty does not count
        {"0", "xterm", false},      // any non-empty value switches off
        {"1", std::nullopt, false},
        {std::nullopt, "dumb", false},
        {"", "dumb", false},
        {std::nullopt, "xterm-dumb", true},  // only exactly "dumb"
        {std::nullopt, "DUMB", true},
    };
    for (const Case& c : cases) {
        EnvGuard env;
        env.set("NO_COLOR", c.noColor);
        env.set("TERM", c.term);
        EXPECT_EQ(helpColorsEnabled(), c.enabled)
            << "NO_COLOR=" << c.noColor.value_or("<unset>") << " TERM=" << c.term.value_or("<unset>");
    }
}

TEST(TermStyleTest, SwitchIsReadOnEveryCall) {
    EnvGuard env;
    env.colorsOn();
    // The second call sees the change made in between; a switch read once and kept would still
    // give bold here.
    EXPECT_EQ(terminalBold("x"), "\x1b[1mx\x1b[0m");
    env.set("NO_COLOR", "yes");
    EXPECT_EQ(terminalBold("x"), "x");
}

TEST(TermStyleTest, BoldAndDimWrapOnlyWhenEnabled) {
    EnvGuard env;
    env.colorsOn();
    EXPECT_EQ(terminalBold("Title"), "\x1b[1mTitle\x1b[0m");
    EXPECT_EQ(terminalDim("hint"), "\x1b[2mhint\x1b[0m");
    env.set("TERM", "dumb");
    EXPECT_EQ(terminalBold("Title"), "Title");
    EXPECT_EQ(terminalDim("hint"), "hint");
}

TEST(TermStyleTest, HyperlinksAreWrittenEvenWithStylingOff) {
    // The URL is wrapped in an OSC 8 hyperlink and is also its visible text; the colour switch has
    // no effect on it.
    const std::string expected = "\x1b]8;;https://example.test/t/1\x1b\\https://example.test/t/1\x1b]8;;\x1b\\";
    EnvGuard env;
    env.colorsOn();
    EXPECT_EQ(terminalURL("https://example.test/t/1"), expected);
    env.colorsOff();
    EXPECT_EQ(terminalURL("https://example.test/t/1"), expected);
}

TEST(TermStyleTest, TitlesAndSectionTitles) {
    EnvGuard env;
    env.colorsOn();
    quillmar::term::Output out;
    printCommandTitle(out, "Service web");
    printCommandSectionTitle(out, "Trace Details:");
    // A command title gets one blank line above and one below; a section title gets one blank line
    // above and is upper-cased.
    EXPECT_EQ(out.take(),
              "\n\x1b[1mService web\x1b[0m\n\n"
              "\n\x1b[1mTRACE DETAILS:\x1b[0m\n");

    env.colorsOff();
    // take() empties the buffer, so nothing from the styled pass reaches the next check.
    out.take();
    printCommandTitle(out, "Service web");
    printCommandSectionTitle(out, "Program Output");
    EXPECT_EQ(out.take(), "\nService web\n\n\nPROGRAM OUTPUT\n");
    // Upper-casing reaches non-ASCII letters as well.
    EXPECT_EQ(commandSectionTitle("Café ünits"), "CAFÉ ÜNITS");
}

TEST(TermStyleTest, SuccessAndFailureMarksAreAlwaysColoured) {
    // The marks come out coloured in both passes, so they ignore the switch; the {} placeholders
    // are filled by the arguments in order.
    for (bool colors : {true, false}) {
        EnvGuard env;
        if (colors) env.colorsOn(); else env.colorsOff();
        quillmar::term::Output out;
        successPrintf(out, "Saved {} to {}\n", 3, "settings.json");
        failurePrintf(out, "Could not write {}\n", std::string("x.md"));
        EXPECT_EQ(out.take(),
                  "  \x1b[32m\u2713\x1b[0m  Saved 3 to settings.json\n"
                  "  \x1b[31mx\x1b[0m  Could not write x.md\n")
            << "colors " << colors;
    }
}

TEST(TermStyleTest, WithoutTerminalStylingKeepsTheTextOfStyledLinesAndLinks) {
    // Every escape sequence is removed: a CSI runs to its final letter, an OSC ends at BEL or ESC
    // backslash, and an unfinished sequence at the end is dropped whole. Tabs and newlines are
    // kept.
    const std::pair<std::string, std::string> cases[] = {
        {terminalBold("TITLE") + " " + terminalDim("dim"), "TITLE dim"},
        {"see " + terminalURL("https://q.test/a?b=1") + ".", "see https://q.test/a?b=1."},
        {"\x1b]0;title\aplain", "plain"},            // OSC ended by BEL
        {"a\x1b[38;5;196mb\x1b[0m", "ab"},            // CSI with parameters
        {"cut \x1b[31", "cut "},                        // unfinished sequences at the end
        {"cut \x1b]8;;https://q.test", "cut "},
        {"lone\x1b", "lone"},
        {"\x1b" "cpre", "pre"},                          // a two-byte sequence
        {"tab\tand\nline", "tab\tand\nline"},
    };
    for (const auto& [styled, plain] : cases) EXPECT_EQ(withoutTerminalStyling(styled), plain) << styled;
}

}  // namespace
}  // namespace quillmar
