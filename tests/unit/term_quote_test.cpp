/*
 * Checks two quoting helpers. shellQuote leaves arguments of a restricted ASCII character set bare
 * and wraps anything else in single quotes. goQuote gives a double-quoted literal with backslash
 * escapes: printable UTF-8 is kept, while control and non-printable code points and invalid bytes
 * are escaped.
 */
#include <gtest/gtest.h>

#include <string>

#include "term/quote.h"

using namespace quillmar::term;

namespace quillmar {
namespace {

TEST(TermQuoteTest, ShellQuote) {
    struct Case {
        std::string argument;
        std::string expected;
    };
    const Case cases[] = {
        {"acme/myproject42", "acme/myproject42"},
        {"12345", "12345"},
        {"", "''"},
        {"a_b@c%d+e=f:g,h.i/j-k", "a_b@c%d+e=f:g,h.i/j-k"},
        {"App\\Service::run", "'App\\Service::run'"},
        {"it's", "'it'\"'\"'s'"},
        {"-abc def", "'-abc def'"},
        {"$(rm -rf ~)", "'$(rm -rf ~)'"},
        {"naïve", "'naïve'"},
        {"a\nb", "'a\nb'"},
    };
    for (const Case& c : cases) EXPECT_EQ(shellQuote(c.argument), c.expected) << c.argument;
}

TEST(TermQuoteTest, GoQuote) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"web", "\"web\""},
        {"acme/shop", "\"acme/shop\""},
        {"say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\""},
        {"\a\b\f\n\r\t\v", "\"\\a\\b\\f\\n\\r\\t\\v\""},
        {std::string("\0\x1b\x7f", 3), "\"\\x00\\x1b\\x7f\""},
        {"日本 café ✓", "\"日本 café ✓\""},
        {"\xc2\xa0", "\"\\u00a0\""},            // no-break space is not printable
        {"\xc2\x85", "\"\\u0085\""},            // C1 control
        {"\xe2\x80\x8b", "\"\\u200b\""},        // zero-width space (format)
        {"\xf3\xa0\x80\x81", "\"\\U000e0001\""},  // language tag (format, beyond BMP)
        {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},  // emoji is a symbol
        {"a\xff" "b", "\"a\\xffb\""},
        {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},  // encoded surrogate
        {"\xc0\xaf", "\"\\xc0\\xaf\""},           // overlong slash
    };
    for (const Case& c : cases) EXPECT_EQ(goQuote(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace quillmar
