// The exporters of `trace export`: the span layout they share, the evented
// profiles and folded stacks built on it, and the OTLP IDs.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "backend/traces.h"
#include "export/body_spans.h"
#include "export/chrome_trace.h"
#include "export/folded.h"
#include "export/otlp.h"
#include "export/otlp_ids.h"
#include "export/span_layout.h"
#include "export/speedscope.h"
#include "wire/skipped_member.h"

using namespace quillmar;
using backend::Trace;
using backend::TraceSpan;
using traceexport::LayoutItem;

namespace {

// Builds a span with only an ID, a name made from it, and timings in microseconds; self time
// defaults to zero.
TraceSpan span(const std::string& id, int64_t start, int64_t duration, int64_t self = 0) {
    TraceSpan s;
    s.Id = id;
    s.Name = "span " + id;
    s.StartedAtUs = start;
    s.DurationUs = duration;
    s.SelfTimeUs = self;
    return s;
}

// Wraps the spans in a trace with a fixed ID and transaction. wallTime is in milliseconds, as the
// layout test's 2 → 2000 µs shows.
Trace traceOf(std::vector<TraceSpan> spans, int64_t wallTimeMs = 1) {
    Trace trace;
    trace.Id = "t1";
    trace.Transaction = "GET /";
    trace.WallTime = wallTimeMs;
    trace.Spans.assign(spans.begin(), spans.end());
    return trace;
}

// Each span's parent (by span ID, "" for the trace) and lane.
std::map<std::string, std::pair<std::string, int>> placement(const traceexport::SpanLayout& layout, const Trace& trace) {
    std::map<std::string, std::pair<std::string, int>> placed;
    for (const LayoutItem& item : layout.items) {
        if (item.kind != LayoutItem::Kind::Span) continue;
        // item.parent indexes layout.items. A parent with a negative span index is the trace item
        // itself and is recorded as "".
        const LayoutItem& parent = layout.items[item.parent];
        placed[trace.Spans[item.span].Id] = {parent.span >= 0 ? trace.Spans[parent.span].Id : "", item.lane};
    }
    return placed;
}

// Every format of the trace, one after the other.
std::string everyFormat(const Trace& trace, traceexport::SpanSource& spans) {
    // The three JSON exporters and the folded text go into one array, so two span sources compare
    // equal only if every format matches.
    wire::Writer writer;
    writer.beginArray();
    writer.beginObject();
    traceexport::writeChromeTraceMembers(writer, trace, spans);
    writer.endObject();
    writer.beginObject();
    traceexport::writeSpeedscopeMembers(writer, trace, spans);
    writer.endObject();
    writer.beginObject();
    traceexport::writeOtlpMembers(writer, trace, spans, {"acme", "shop", "1.0", {}});
    writer.endObject();
    std::string folded;
    // Folded output arrives in pieces through the callback and is joined into one JSON string.
    traceexport::writeFoldedStacks(spans, [&](std::string_view piece) { folded += piece; });
    writer.string(folded);
    writer.endArray();
    return writer.take();
}

// The trace of a detailed-summary body as `trace export` reads it: without
// its span list, the spans then read from the body.
struct ReadFromBody {
    Status status = success();
    std::string formats;  // written only when the spans decode
};

// Decodes the trace while the wire layer skips trace.spans. Then readBodySpans reads the spans
// from the same body and runs every exporter over them. The skip guard lives only inside the
// lambda, so it has ended before the spans are read.
ReadFromBody readFromBody(const std::string& body) {
    Result<Trace> trace = [&] {
        wire::SkipMemberWhileDecoding withoutSpans({"trace", "spans"});
        return backend::DecodeTraceResponse(body);
    }();
    EXPECT_TRUE(trace.ok()) << body;
    // If the trace part does not decode, the result has empty formats and a success status; the
    // EXPECT above has already recorded the failure.
    if (!trace) return {};
    ReadFromBody read;
    read.status = traceexport::readBodySpans(body, [&](traceexport::SpanSource& spans) {
        read.formats = everyFormat(*trace, spans);
    });
    return read;
}

// Wraps one exporter's members in a JSON object and returns its text.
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
    // In each case the first layout item is the trace, with the span items after it.
    for (const auto& c : cases) {
        const Trace trace = traceOf(c.spans);
        const auto layout = traceexport::layOutSpans(trace);
        EXPECT_EQ(placement(layout, trace), c.expected) << c.what;
        EXPECT_EQ(layout.items.front().kind, LayoutItem::Kind::Trace) << c.what;
    }
    // The trace spans its wall time, or more when a span lasts longer.
    const auto layout = traceexport::layOutSpans(traceOf({span("a", 0, 5000)}, 2));
    // The 5000 µs span outlasts 2 ms of wall time, so the span's end is used.
    EXPECT_EQ(layout.items.front().endUs, 5000);
    // With no spans the end is the wall time: 2 ms gives 2000 µs.
    EXPECT_EQ(traceexport::layOutSpans(traceOf({}, 2)).items.front().endUs, 2000);
}

// Whatever the spans, every evented profile opens and closes its frames in
// time order and balanced, and every span is in exactly one of them.
TEST(SpeedscopeExport, EventedProfilesStayBalancedForRandomOverlappingSpans) {
    // The fixed seed keeps the 400 spans the same on every run. Starts below 10000 µs and
    // durations below 3000 µs overlap heavily.
    std::mt19937 random(7);
    std::vector<TraceSpan> spans;
    for (int i = 0; i < 400; ++i) {
        TraceSpan s = span("s" + std::to_string(i), random() % 10000, random() % 3000, 1);
        // Every fifth span gets an event 3 µs after its start, lasting under 50 µs, which can
        // reach past a short span's end.
        if (i % 5 == 0) s.Events.push_back({"e", "net", s.StartedAtUs + 3, static_cast<int64_t>(random() % 50)});
        spans.push_back(s);
    }
    const auto document = nlohmann::json::parse(writeMembers(traceexport::writeSpeedscopeMembers, traceOf(spans, 20)));
    const auto& frames = document["shared"]["frames"];
    size_t spansSeen = 0;
    for (const auto& profile : document["profiles"]) {
        // Only evented profiles are checked; other profile types are skipped.
        if (profile["type"] != "evented") continue;
        std::vector<int> open;
        int64_t last = profile["startValue"];
        // Event times must never go backwards, and each close must match the frame opened most
        // recently.
        for (const auto& event : profile["events"]) {
            const int64_t at = event["at"];
            ASSERT_GE(at, last);
            last = at;
            const int frame = event["frame"];
            ASSERT_LT(frame, static_cast<int>(frames.size()));
            if (event["type"] == "O") {
                open.push_back(frame);
                // Frames whose name starts with "span " are counted as they open; the total must
                // equal the number of spans.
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
    // Self times 7 and 5 on the same stack merge into one line weighing 12. The span with zero
    // self time is left out, and the nameless one appears as "(unnamed)".
    TraceSpan first = span("a", 0, 10, 7);
    // The semicolon in the name becomes a blank, since ";" separates frames in a folded line.
    first.Name = "SELECT 1; SELECT 2";
    // Stack entries are listed innermost first, and the folded line reverses them. An entry with a
    // class joins class, call type and function, as in "Repo->find".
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
    // Trace IDs are lower-case hex and 32 characters long, even for an empty input.
    EXPECT_EQ(traceexport::otlpTraceId("abc").find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(traceexport::otlpTraceId("").size(), 32u);
    // Parts do not run into each other.
    EXPECT_NE(traceexport::otlpSpanId("ab", "c"), traceexport::otlpSpanId("a", "bc"));
    std::set<std::string> ids;
    // 20000 span IDs under one trace ID must not collide.
    for (int i = 0; i < 20000; ++i) ids.insert(traceexport::otlpSpanId("e51d0c7a9b3f", "sp-" + std::to_string(i)));
    EXPECT_EQ(ids.size(), 20000u);

    // A span ID the trace repeats still gets an OTLP ID of its own.
    wire::Writer writer;
    writer.beginObject();
    // Two spans share ID "x" and one has an empty ID, yet four distinct IDs are expected. So the
    // exporter writes one span beyond those in the list, and repeated or empty IDs still get IDs
    // of their own.
    traceexport::writeOtlpMembers(writer, traceOf({span("x", 0, 5), span("x", 1, 2), span("", 6, 1)}),
                                  {"acme", "shop", "1.0", {}});
    writer.endObject();
    std::set<std::string> spanIds;
    const auto document = nlohmann::json::parse(writer.take());
    for (const auto& s : document["resourceSpans"][0]["scopeSpans"][0]["spans"]) spanIds.insert(s["spanId"].get<std::string>());
    EXPECT_EQ(spanIds.size(), 4u);
}

// Spans read from the body one at a time export as the trace decoded whole
// does, whichever way the body has to be read.
TEST(TraceExportFromBody, SpansReadFromTheTextExportAsTheDecodedTrace) {
    const std::string spans =
        // Out of start order, overlapping, with events (one instant) and stacks; the
        // second span lacks what the first has; a repeated ID and a link to it.
        R"([{"id":"b","name":"B","category":"sql","started_at_us":50,"duration_us":100,"self_time_us":30,)"
        R"("annotations":{"rows":2,"q":"x"},"events":[{"name":"e1","category":"net","started_at_us":60,"duration_us":0},)"
        R"({"name":"e2","started_at_us":70,"duration_us":5}],"has_bottleneck":true,"bottlenecks":["n+1"],)"
        R"("memory_start_bytes":10,"error_count":2,"async":true,"stack":[{"class":"A","type":"->","function":"f",)"
        R"("file":"a.php","line":3},{"function":"main"}]},)"
        R"({"id":"a","summary":"only a summary","started_at_us":0,"duration_us":120,"self_time_us":0},)"
        R"({"id":"b","name":"B again","started_at_us":60,"duration_us":10,"self_time_us":10,"span_id":"b"},)"
        R"(null,{"id":"c","name":"\u00e9\"q\"","started_at_us":5,"duration_us":1,"self_time_us":1,"stack":[]}])";
    const std::string head = R"({"trace":{"id":"t1","transaction":"GET /","wallTime":1,"url":"u",)";
    // Each body is decoded whole and also read span by span, and every format must match. The
    // later bodies cover an empty, null or missing span list and a repeated "trace" member.
    const std::string bodies[] = {
        head + R"("spans":)" + spans + "}}",
        // read whole: a name matched case-insensitively, a repeated list, a
        // byte order mark (only the tree parser takes it)
        head + R"("Spans":)" + spans + "}}",
        head + R"("spans":[{"id":"x"}],"spans":)" + spans + "}}",
        "\xEF\xBB\xBF" + head + R"("spans":)" + spans + "}}",
        head + R"("spans":[]}})",
        head + R"("spans":null}})",
        head + R"("layers":{}}})",
        R"({"trace":{"id":"t2","spans":[{"id":"s","started_at_us":1,"duration_us":2}]},"trace":{"id":"t3"}})",
    };
    for (const std::string& body : bodies) {
        Result<Trace> whole = backend::DecodeTraceResponse(body);
        ASSERT_TRUE(whole.ok()) << body;
        // DecodedSpans serves the spans from the whole decode through the same SpanSource
        // interface the body reader uses.
        traceexport::DecodedSpans decoded(whole->Spans);
        const ReadFromBody read = readFromBody(body);
        ASSERT_TRUE(read.status.ok()) << body << ": " << read.status.errorText();
        EXPECT_EQ(read.formats, everyFormat(*whole, decoded)) << body;
    }
}

TEST(TraceExportFromBody, SpansThatDoNotDecodeFailAsDecodingBeforeAnythingIsWritten) {
    const std::string head = R"({"trace":{"id":"t1","spans":)";
    const std::string bom = "\xEF\xBB\xBF";
    // Each body has a span member of the wrong type or shape somewhere inside the list.
    const std::string bodies[] = {
        head + R"([{"id":"a"},{"name":5}]}})",
        head + R"("all"}})",
        head + R"([{"id":"a","stack":[{"function":"f","line":"3"}]}]}})",
        head + R"([{"events":[{"started_at_us":1.5}]}]}})",
        head + R"([{"annotations":[1]}]}})",
        R"({"trace":{"id":"t1","Spans":[{"id":7}],"spans":[]}})",  // read whole
        bom + head + R"([{"self_time_us":"1"}]}})",                 // by the tree parser
    };
    for (const std::string& body : bodies) {
        Result<Trace> whole = backend::DecodeTraceResponse(body);
        ASSERT_FALSE(whole.ok()) << body;
        const ReadFromBody read = readFromBody(body);
        ASSERT_FALSE(read.status.ok()) << body;
        // The error texts must match too, so both ways of reading report the same decoding error.
        EXPECT_EQ(read.status.errorText(), whole.errorText()) << body;
        EXPECT_EQ(read.formats, "") << body;
    }
}
