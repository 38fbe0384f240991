// The exporters of `trace export`: the span layout they share, the evented
// profiles and folded stacks built on it, and the OTLP IDs.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "export/folded.h"
#include "export/otlp.h"
#include "export/otlp_ids.h"
#include "export/span_layout.h"
#include "export/speedscope.h"

using namespace quillmar;
using backend::Trace;
using backend::TraceSpan;
using traceexport::LayoutItem;

namespace {

TraceSpan span(const std::string& id, int64_t start, int64_t duration, int64_t self = 0) {
    TraceSpan s;
    s.Id = id;
    s.Name = "span " + id;
    s.StartedAtUs = start;
    s.DurationUs = duration;
    s.SelfTimeUs = self;
    return s;
}

Trace traceOf(std::vector<TraceSpan> spans, int64_t wallTimeMs = 1) {
    Trace trace;
    trace.Id = "t1";
    trace.Transaction = "GET /";
    trace.WallTime = wallTimeMs;
    trace.Spans.assign(spans.begin(), spans.end());
    return trace;
}

// Each span's parent (by span ID, "" for the trace) and lane.
std::map<std::string, std::pair<std::string, int>> placement(const traceexport::SpanLayout& layout) {
    std::map<std::string, std::pair<std::string, int>> placed;
    for (const LayoutItem& item : layout.items) {
        if (item.kind != LayoutItem::Kind::Span) continue;
        const LayoutItem& parent = layout.items[item.parent];
        placed[item.span->Id] = {parent.span ? parent.span->Id : "", item.lane};
    }
    return placed;
}

std::string writeMembers(void (*write)(wire::Writer&, const Trace&), const Trace& trace) {
    wire::Writer writer;
    writer.beginObject();
    write(writer, trace);
    writer.endObject();
    return writer.take();
}

}  // namespace

TEST(SpanLayout, ParentsHoldTheirChildrenAndOverlapsGoToFurtherLanes) {
    struct Case {
        const char* what;
        std::vector<TraceSpan> spans;
        std::map<std::string, std::pair<std::string, int>> expected;
    };
    const std::vector<Case> cases = {
        {"nested and in sequence", {span("a", 0, 100), span("b", 10, 20), span("c", 30, 20), span("d", 100, 50)},
         {{"a", {"", 0}}, {"b", {"a", 0}}, {"c", {"a", 0}}, {"d", {"", 0}}}},
        {"partial overlap", {span("a", 0, 100), span("b", 50, 100), span("c", 60, 10)},
         {{"a", {"", 0}}, {"b", {"", 1}}, {"c", {"b", 1}}}},
        {"same interval: the first holds the second", {span("a", 5, 10), span("b", 5, 10)},
         {{"a", {"", 0}}, {"b", {"a", 0}}}},
        {"a zero-length span at its holder's end", {span("a", 0, 10), span("b", 10, 0)},
         {{"a", {"", 0}}, {"b", {"a", 0}}}},
        {"negative durations count as zero, order of the list does not matter",
         {span("b", 20, -5), span("a", 0, 100)}, {{"a", {"", 0}}, {"b", {"a", 0}}}},
        {"overlapping siblings inside one parent", {span("p", 0, 100), span("x", 10, 40), span("y", 30, 40)},
         {{"p", {"", 0}}, {"x", {"p", 0}}, {"y", {"p", 1}}}},
    };
    for (const auto& c : cases) {
        const Trace trace = traceOf(c.spans);
        const auto layout = traceexport::layOutSpans(trace);
        EXPECT_EQ(placement(layout), c.expected) << c.what;
        EXPECT_EQ(layout.items.front().kind, LayoutItem::Kind::Trace) << c.what;
    }
    // The trace spans its wall time, or more when a span lasts longer.
    const auto layout = traceexport::layOutSpans(traceOf({span("a", 0, 5000)}, 2));
    EXPECT_EQ(layout.items.front().endUs, 5000);
    EXPECT_EQ(traceexport::layOutSpans(traceOf({}, 2)).items.front().endUs, 2000);
}

// Whatever the spans, every evented profile opens and closes its frames in
// time order and balanced, and every span is in exactly one of them.
TEST(SpeedscopeExport, EventedProfilesStayBalancedForRandomOverlappingSpans) {
    std::mt19937 random(7);
    std::vector<TraceSpan> spans;
    for (int i = 0; i < 400; ++i) {
        TraceSpan s = span("s" + std::to_string(i), random() % 10000, random() % 3000, 1);
        if (i % 5 == 0) s.Events.push_back({"e", "net", s.StartedAtUs + 3, static_cast<int64_t>(random() % 50)});
        spans.push_back(s);
    }
    const auto document = nlohmann::json::parse(writeMembers(traceexport::writeSpeedscopeMembers, traceOf(spans, 20)));
    const auto& frames = document["shared"]["frames"];
    size_t spansSeen = 0;
    for (const auto& profile : document["profiles"]) {
        if (profile["type"] != "evented") continue;
        std::vector<int> open;
        int64_t last = profile["startValue"];
        for (const auto& event : profile["events"]) {
            const int64_t at = event["at"];
            ASSERT_GE(at, last);
            last = at;
            const int frame = event["frame"];
            ASSERT_LT(frame, static_cast<int>(frames.size()));
            if (event["type"] == "O") {
                open.push_back(frame);
                if (frames[frame]["name"].get<std::string>().rfind("span ", 0) == 0) ++spansSeen;
            } else {
                ASSERT_FALSE(open.empty());
                ASSERT_EQ(open.back(), frame);
                open.pop_back();
            }
        }
        EXPECT_TRUE(open.empty());
        EXPECT_LE(last, profile["endValue"].get<int64_t>());
    }
    EXPECT_EQ(spansSeen, spans.size());
}

TEST(FoldedExport, StacksAreFoldedOutermostFirstWeighedBySelfTimeAndMerged) {
    TraceSpan first = span("a", 0, 10, 7);
    first.Name = "SELECT 1; SELECT 2";
    first.Stack.push_back({std::string("Repo"), "find", "src/Repo.php", 3, std::string("->")});
    first.Stack.push_back({std::nullopt, "{main}", "index.php", 1, std::nullopt});
    TraceSpan again = first;
    again.SelfTimeUs = 5;
    TraceSpan idle = span("b", 0, 10, 0);
    TraceSpan bare = span("c", 0, 10, 2);
    bare.Name = "";
    EXPECT_EQ(traceexport::foldedStacks(traceOf({first, again, idle, bare})),
              "(unnamed) 2\n{main};Repo->find;SELECT 1  SELECT 2 12\n");
}

TEST(OtlpExport, IdsAreDerivedDeterministicallyAndDistinct) {
    EXPECT_EQ(traceexport::otlpTraceId("abc"), traceexport::otlpTraceId("abc"));
    EXPECT_NE(traceexport::otlpTraceId("abc"), traceexport::otlpTraceId("abd"));
    EXPECT_EQ(traceexport::otlpTraceId("abc").find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(traceexport::otlpTraceId("").size(), 32u);
    // Parts do not run into each other.
    EXPECT_NE(traceexport::otlpSpanId("ab", "c"), traceexport::otlpSpanId("a", "bc"));
    std::set<std::string> ids;
    for (int i = 0; i < 20000; ++i) ids.insert(traceexport::otlpSpanId("e51d0c7a9b3f", "sp-" + std::to_string(i)));
    EXPECT_EQ(ids.size(), 20000u);

    // A span ID the trace repeats still gets an OTLP ID of its own.
    wire::Writer writer;
    writer.beginObject();
    traceexport::writeOtlpMembers(writer, traceOf({span("x", 0, 5), span("x", 1, 2), span("", 6, 1)}),
                                  {"acme", "shop", "1.0", {}});
    writer.endObject();
    std::set<std::string> spanIds;
    const auto document = nlohmann::json::parse(writer.take());
    for (const auto& s : document["resourceSpans"][0]["scopeSpans"][0]["spans"]) spanIds.insert(s["spanId"].get<std::string>());
    EXPECT_EQ(spanIds.size(), 4u);
}
