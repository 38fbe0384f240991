// Trace records as read from the backend and written back (run history,
// cache seeds, `run --format json`).
#include <gtest/gtest.h>

#include "backend/traces.h"

using namespace quillmar::backend;

using namespace quillmar;

TEST(TraceRecords, WrittenBackKeepsNullApartFromEmptyAndOmitsMissingSpans) {
    auto absent = wire::decode<Trace>(R"({"id":"t1","transaction":"GET /"})");
    ASSERT_TRUE(absent.ok()) << absent.errorText();
    EXPECT_EQ(wire::encode(*absent),
              R"({"transaction":"GET /","wallTime":0,"url":"","layers":null,"id":"t1","spanId":"","markdown":"",)"
              R"("topSpanIds":null,"topCallNames":null,"bottlenecks":null})");
    EXPECT_FALSE(absent->Spans.present());

    auto empty = wire::decode<Trace>(R"({"id":"t1","bottlenecks":[],"layers":{},"spans":[]})");
    ASSERT_TRUE(empty.ok());
    std::string written = wire::encode(*empty);
    EXPECT_NE(written.find(R"("layers":{})"), std::string::npos);
    EXPECT_NE(written.find(R"("bottlenecks":[])"), std::string::npos);
    EXPECT_EQ(written.find("spans"), std::string::npos);
    EXPECT_TRUE(empty->Spans.present()) << "an empty span list still counts as carried";
}

TEST(TraceRecords, SpanOptionalsAndBottleneckMembers) {
    auto span = wire::decode<TraceSpan>(
        R"({"id":"s","memory_start_bytes":0,"memory_change_bytes":null,"async":false,"tick":"7",)"
        R"("stack":[{"class":null,"function":"f","type":"::","line":3}]})");
    ASSERT_TRUE(span.ok()) << span.errorText();
    ASSERT_TRUE(span->MemoryStartBytes.has_value());
    EXPECT_EQ(*span->MemoryStartBytes, 0);
    EXPECT_FALSE(span->MemoryChangeBytes.has_value());
    EXPECT_FALSE(span->ErrorCount.has_value());
    ASSERT_TRUE(span->Async.has_value());
    EXPECT_FALSE(span->Stack[0].Class.has_value());
    EXPECT_EQ(wire::encode(*span),
              R"({"id":"s","tick":"7","summary":"","name":"","description":"","category":"","started_at_us":0,)"
              R"("duration_us":0,"self_time_us":0,"annotations":null,"events":null,"has_bottleneck":false,)"
              R"("bottlenecks":null,"memory_start_bytes":0,"async":false,)"
              R"("stack":[{"class":null,"function":"f","file":"","line":3,"type":"::"}]})");

    auto bottleneck = wire::decode<TraceBottleneck>(R"({"type":"n+1","label":"<q>","impact":0.25,"args":{}})");
    ASSERT_TRUE(bottleneck.ok());
    EXPECT_EQ(wire::encode(*bottleneck), R"({"type":"n+1","label":"\u003cq\u003e","impact":0.25})");
}

TEST(TraceRecords, DecodeTraceResponse) {
    struct Case {
        const char* body;
        const char* error;  // nullptr: decodes
    };
    const Case cases[] = {
        {R"({"trace":{"id":"abc","wallTime":12}})", nullptr},
        {R"({"trace":{"transaction":"GET /"}})", "Trace response did not contain a trace summary"},
        {R"({})", "Trace response did not contain a trace summary"},
        {R"({"trace":{"id":"abc","wallTime":1.5}})", ""},  // decoder's own message
        {R"({"trace":{"id":"abc","layers":{"sql":"x"}}})", ""},
        {"not json", ""},
    };
    for (const Case& c : cases) {
        auto trace = backend::DecodeTraceResponse(c.body);
        if (!c.error) {
            EXPECT_TRUE(trace.ok()) << c.body << ": " << trace.errorText();
        } else {
            ASSERT_FALSE(trace.ok()) << c.body;
            if (*c.error) {
                EXPECT_EQ(trace.errorText(), c.error);
            }
            EXPECT_FALSE(trace.errorText().empty());
        }
    }
}
