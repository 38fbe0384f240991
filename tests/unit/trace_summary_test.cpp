// The trace summary: Markdown headings, bottleneck value formats, the plain
// form with comparison links, and the span and call detail formats.
#include <gtest/gtest.h>

#include "commands/trace/bottlenecks.h"
#include "commands/trace/span_view.h"
#include "commands/trace/summary.h"
#include "commands/trace/trace.h"
#include "term_env_guard.h"

using namespace quillmar::backend;
using namespace quillmar::term;

using namespace quillmar;
using namespace quillmar::commands;

namespace {

std::string captured(const std::function<void(Output&)>& render) {
    Output out;
    render(out);
    return out.take();
}

Trace historyEntry(const std::string& id, const std::string& transaction, int64_t wallTime) {
    Trace trace;
    trace.Id = id;
    trace.Transaction = transaction;
    trace.WallTime = wallTime;
    return trace;
}

std::string link(const std::string& url) { return "\x1b]8;;" + url + "\x1b\\" + url + "\x1b]8;;\x1b\\"; }

}  // namespace

TEST(TraceMarkdown, HeadingsBecomeSectionTitles) {
    quillmar::testing::EnvGuard env;
    env.set("NO_COLOR", "1");
    struct Case {
        const char* markdown;
        const char* expected;
    };
    const Case cases[] = {
        {"## Summary\n\nSome text", "SUMMARY\nSome text"},
        {"# A\n# B\n", "AB"},
        {"text\n### Spans\n| a | b |\n", "text\nSPANS| a | b |\n"},
        {"# Last line without break", "# Last line without break"},
        {"not # a heading\n#nospace\n", "not # a heading\n#nospace\n"},
        {"#\nTitle on the next line\nrest", "TITLE ON THE NEXT LINErest"},
        {"## über\n", "ÜBER"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatTraceMarkdown(c.markdown), c.expected) << c.markdown;

    env.set("NO_COLOR", std::nullopt);
    env.set("TERM", "xterm");
    EXPECT_EQ(formatTraceMarkdown("# Hi\nthere"), "\x1b[1mHI\x1b[0mthere");
}

TEST(TraceBottleneckFormats, ValuesTimesAndNumbers) {
    struct Case {
        const char* key;
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {"count", "3", "3"},
        {"ratio", "2.5", "2.50"},
        {"wt", "2500.0", "2.50 ms"},
        {"uio", "1234567", "1235 ms"},
        {"wt", "12345", "12.3 ms"},
        {"wt", "999", "1.00 ms"},
        {"wt", "[1, 2, 3, 4]", "1, 2, 3, and 1 more"},
        {"names", R"(["a","b","c","d","e"])", "a, b, c, and 2 more"},
        {"few", R"([true, null, ""])", R"(true, null, "")"},
        {"empty", R"("")", R"("")"},
        {"text", R"("plain")", "plain"},
        {"none", "null", "null"},
        {"flag", "false", "false"},
        {"obj", R"({"b":1,"a":"<x>"})", R"({"a":"\u003cx\u003e","b":1})"},
        {"nested", R"([{"a":1}])", R"({"a":1})"},
    };
    for (const Case& c : cases) {
        wire::Map<wire::Any> args;
        ASSERT_TRUE(wire::decodeInto(std::string(R"({"v":)") + c.json + "}", args).ok()) << c.json;
        EXPECT_EQ(formatTraceBottleneckArgValue(c.key, args["v"]), c.expected) << c.key << " " << c.json;
    }
    EXPECT_EQ(formatTraceBottleneckImpact(0.4567), "45.7%");
    EXPECT_EQ(formatTraceBottleneckImpact(0), "0.0%");
}

TEST(TraceBottleneckFormats, RelatedCallsFromTheTypedListOrFromArgs) {
    auto fromArgs = wire::decode<TraceBottleneck>(
        R"({"args":{"relatedCalls":{"a":{"wt":1500.9},"b":2500,"c":{"wt":{"wt":4000}},"d":"x","e":{"ct":1}}}})");
    ASSERT_TRUE(fromArgs.ok());
    auto calls = traceBottleneckRelatedCalls(*fromArgs);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Name, "c");
    EXPECT_EQ(calls[1].Name, "b");
    EXPECT_EQ(calls[2].Name, "a");
    EXPECT_EQ(calls[2].ResponseTimeUs, 1500) << "truncated to whole microseconds";
    EXPECT_TRUE(formatTraceBottleneckDetailItems(*fromArgs).empty()) << "relatedCalls is not a detail";

    auto typed = wire::decode<TraceBottleneck>(
        R"({"relatedCalls":[{"name":"x","responseTimeUs":1},{"name":"y","responseTimeUs":9},{"name":"z","responseTimeUs":1}],)"
        R"("args":{"relatedCalls":{"ignored":99999}}})");
    ASSERT_TRUE(typed.ok());
    calls = traceBottleneckRelatedCalls(*typed);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Name + calls[1].Name + calls[2].Name, "yxz") << "stable among equal times";
}

TEST(TraceSummary, PlainFormWithComparisonLinksAndDetailsHint) {
    quillmar::testing::EnvGuard env;
    env.set("NO_COLOR", "1");
    GlobalSettings settings;
    settings.EndpointBase = "https://q.test";
    Trace trace = historyEntry("-t 1", "GET /a", 120);
    trace.Url = "https://q.test/o/acme/shop/trace/t1";
    trace.Layers = {{"sql", 40}, {"db", 5}, {"foo", 7}};
    trace.Markdown = "# ignored in the plain form";

    wire::List<Trace> history{historyEntry("h1", "GET /a", 101), historyEntry("-t 1", "GET /a", 1),
                              historyEntry("o1", "GET /other", 2), historyEntry("h2", "GET /a", 102),
                              historyEntry("h3", "GET /a", 103), historyEntry("h4", "GET /a", 104),
                              historyEntry("h5", "GET /a", 105), historyEntry("h6", "GET /a", 106)};
    std::string out = captured([&](Output& o) { renderTraceOutput(o, settings, "acme/shop", trace, history, {}); });
    std::string compare = "https://q.test/o/acme/shop/trace/-t 1/compare/";
    EXPECT_EQ(out,
              "\nTRACE SUMMARY\n"
              "  Transaction: GET /a\n"
              "  Trace URL:   " + link(trace.Url) + "\n"
              "\n"
              "  Total: 120 ms\n"
              "  SQL:   5 ms\n"
              "  *foo:  7 ms\n"
              "  SQL:   40 ms\n"
              "\nCOMPARE AGAINST PREVIOUS TRACES\n"
              "* of 101 ms: " + link(compare + "h1") + "\n"
              "* of 102 ms: " + link(compare + "h2") + "\n"
              "* of 103 ms: " + link(compare + "h3") + "\n"
              "* of 104 ms: " + link(compare + "h4") + "\n"
              "* of 105 ms: " + link(compare + "h5") + "\n"
              "\nTRACE DETAILS\n"
              "quillmar trace show -- '-t 1'\n");

    // Styled: bold titles, dim hints; links in any case. No history, no links.
    env.set("NO_COLOR", std::nullopt);
    env.set("TERM", "xterm");
    trace.SpanId = "sp9";
    out = captured([&](Output& o) { renderTraceOutput(o, settings, "acme/shop", trace, {}, {}); });
    EXPECT_NE(out.find("\n\x1b[1mTRACE SUMMARY\x1b[0m\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[1mSpan ID:\x1b[0m     sp9\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("COMPARE"), std::string::npos);
    EXPECT_NE(out.find("\x1b[2mquillmar trace show -- '-t 1'\x1b[0m\n"), std::string::npos) << out;
}

TEST(TraceSummary, DetailedFormWithoutMarkdownShowsTheSummaryBlock) {
    quillmar::testing::EnvGuard env;
    env.set("NO_COLOR", "1");
    GlobalSettings settings;
    Trace trace = historyEntry("t1", "GET /a", 3);
    trace.TopSpanIds = {"s 1"};
    std::string out = captured([&](Output& o) { renderTraceOutput(o, settings, "acme/shop", trace, {}, {.showMarkdown = true}); });
    EXPECT_EQ(out,
              "\nTRACE SUMMARY\n"
              "  Transaction: GET /a\n"
              "  Trace URL:   " + link("") + "\n"
              "\n"
              "  Total: 3 ms\n"
              "\nINSPECT TOP SPANS\n"
              "* quillmar trace span -- t1 's 1'\n");
}

TEST(TraceDetails, StackFramesAnnotationsAndSpanAddress) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case frames[] = {
        {R"({"class":"Foo","type":"::","function":"bar","line":12})", "Foo::bar:12"},
        {R"({"type":"->","function":"bar","file":"a.php"})", "bar a.php"},
        {R"({"class":"","type":"->","function":"bar","line":0})", "bar"},
        {R"({"class":"Foo","function":"bar","file":"src/Foo.php","line":-1})", "Foobar src/Foo.php"},
    };
    for (const Case& c : frames)
        EXPECT_EQ(formatTraceSpanStackFrame(wire::decode<TraceSpanStackFrame>(c.json).value()), c.expected) << c.json;

    const Case annotations[] = {
        {"null", "null"}, {"true", "true"}, {R"("")", R"("")"}, {R"("x y")", "x y"}, {"12", "12"},
        {"0.5", "0.5"},   {"1e-7", "1e-7"}, {"1e21", "1e+21"},  {R"([1,"<"])", R"([1,"\u003c"])"},
    };
    for (const Case& c : annotations) {
        wire::Map<wire::Any> values;
        ASSERT_TRUE(wire::decodeInto(std::string(R"({"v":)") + c.json + "}", values).ok());
        EXPECT_EQ(formatTraceSpanAnnotationValue(values["v"]), c.expected) << c.json;
    }

    EXPECT_EQ(traceSpanUiUrl("https://q.test", "acme/shop", "t/1", "s 1&x"),
              "https://q.test/o/acme/shop/trace/t%2F1/quick?span=s+1%26x");
}
