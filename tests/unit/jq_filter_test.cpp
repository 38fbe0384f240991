/*
 * Runs jq programs with runJqFilter over a JSON document given as text, and checks either the list
 * of output strings or the error text. String outputs come back raw and all other values as
 * compact JSON, and values printed before an error or a halt are handled the way jq does. Compile
 * errors, runtime errors, halt_error, an unreadable document and a NUL byte in the program each
 * produce their own error wording.
 */
#include "term/jq_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmar::term {
namespace {

using Results = std::vector<std::string>;

// The three services cover a tags array, an empty array and null. The lengths are 2, 0 and 0, so
// add gives 2, and sorting by port gives db 5432, cache 6379, web 8080.
const char* const kServices =
    R"([{"name":"web","port":8080,"tags":["a","b"]},{"name":"db","port":5432,"tags":[]},)"
    R"({"name":"cache","port":6379,"tags":null}])";

TEST(JqFilter, ResultsAreRawStringsOrCompactJson) {
    struct Case {
        const char* program;
        const char* document;
        Results expected;
    };
    const Case cases[] = {
        {".name", R"({"name":"web","port":8080})", {"web"}},
        {".port", R"({"name":"web","port":8080})", {"8080"}},
        {".missing", R"({"name":"web"})", {"null"}},
        {".", R"({ "name" : "web",  "port" : 8080 })", {R"({"name":"web","port":8080})"}},
        {"[.name]", R"({"name":"web"})", {R"(["web"])"}},
        {".[]", R"([1,"two",null,true,false,{"a":[1,"b"]},[]])",
         {"1", "two", "null", "true", "false", R"({"a":[1,"b"]})", "[]"}},
        // Computed numbers, as jq prints them: shortest round-trip form, no fraction on whole numbers.
        {"6 / 2, 1 / 4, 0.1 + 0.2, 10 * 100", "null", {"3", "0.25", "0.30000000000000004", "1000"}},
        {".[]", R"(["tab\there\nnext line", "a\u0000b", "über \"quoted\"", ""])",
         {"tab\there\nnext line", std::string("a\0b", 3), "über \"quoted\"", ""}},
        {".[] | select(.port > 6000) | .name", kServices, {"web", "cache"}},
        {"sort_by(.port) | map(.name)", kServices, {R"(["db","cache","web"])"}},
        {"limit(2; .[] | .name)", kServices, {"web", "db"}},
        {"map(.tags | length) | add", kServices, {"2"}},
        {"empty", kServices, {}},
        {".[] | select(.port > 9000)", kServices, {}},
        {"1, halt, 2", "null", {"1"}},
    };
    for (const Case& c : cases) {
        auto results = runJqFilter(c.program, c.document);
        ASSERT_TRUE(results.ok()) << c.program << ": " << results.errorText();
        EXPECT_EQ(*results, c.expected) << c.program;
    }
}

// Each jq message sits on its own line with no blank lines between, and a final line gives the
// count with the plural used for more than one.
TEST(JqFilter, CompileErrorsCarryJqsMessagesOnePerLine) {
    auto single = runJqFilter(".a |||", "{}");
    ASSERT_FALSE(single.ok());
    EXPECT_EQ(single.errorText().rfind("jq: error: syntax error, unexpected", 0), 0u) << single.errorText();
    EXPECT_TRUE(single.errorText().ends_with("\njq: 1 compile error")) << single.errorText();

    auto two = runJqFilter("nosuch1 | nosuch2", "{}");
    ASSERT_FALSE(two.ok());
    const std::string& text = two.errorText();
    EXPECT_EQ(text.rfind("jq: error: nosuch1/0 is not defined", 0), 0u) << text;
    EXPECT_NE(text.find("\njq: error: nosuch2/0 is not defined"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("\njq: 2 compile errors")) << text;
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << text;
}

TEST(JqFilter, RuntimeErrorsAreWordedAsJqReportsThem) {
    // jq's own wording of its built-in errors varies between its releases.
    for (const char* program : {".a", ".[]", "keys"}) {
        auto results = runJqFilter(program, "5");
        ASSERT_FALSE(results.ok()) << program;
        EXPECT_EQ(results.errorText().rfind("jq: error (at <unknown>): ", 0), 0u) << results.errorText();
        EXPECT_NE(results.errorText().find("number"), std::string::npos) << results.errorText();
    }

    struct Case {
        const char* program;
        const char* document;
        const char* expected;
    };
    // A non-string error value is marked "(not a string)" and printed compactly. halt_error prints
    // its string without the trailing newline, or its value as JSON, and the exit code does not
    // appear in the text.
    const Case cases[] = {
        {R"(error("x"))", "null", "jq: error (at <unknown>): x"},
        {R"(error({"code":1}))", "null", R"(jq: error (at <unknown>) (not a string): {"code":1})"},
        // Results before the error do not make the run a success.
        {R"(1, error("late"))", "null", "jq: error (at <unknown>): late"},
        {R"("stopped here\n" | halt_error)", "null", "stopped here"},
        {R"({"code":2} | halt_error(3))", "null", R"({"code":2})"},
    };
    for (const Case& c : cases) {
        auto results = runJqFilter(c.program, c.document);
        ASSERT_FALSE(results.ok()) << c.program;
        EXPECT_EQ(results.errorText(), c.expected) << c.program;
    }
}

TEST(JqFilter, RejectsWhatJqCannotBeGiven) {
    auto badDocument = runJqFilter(".", R"({"a":)");
    ASSERT_FALSE(badDocument.ok());
    EXPECT_EQ(badDocument.errorText().rfind("the document is not valid JSON: ", 0), 0u) << badDocument.errorText();

    // Input holding more than one JSON value is rejected.
    auto twoDocuments = runJqFilter(".", "1 2");
    EXPECT_FALSE(twoDocuments.ok());

    // The explicit length of 11 keeps the NUL inside the std::string, which a C string would cut
    // short.
    auto nulInProgram = runJqFilter(std::string(".a\0 | error", 11), "{}");
    ASSERT_FALSE(nulInProgram.ok());
    EXPECT_EQ(nulInProgram.errorText(), "the jq expression contains a NUL byte");
}

}  // namespace
}  // namespace quillmar::term
