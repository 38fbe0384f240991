#include <gtest/gtest.h>

#include "backend/tracepoint_records.h"
#include "backend/tracepoints.h"

using namespace quillmar::backend;

namespace quillmar {
namespace {

TEST(TracepointRecords, DecodesTimesInAnyRFC3339FormAndNullAsZero) {
    auto decoded = wire::decode<Tracepoint>(R"({"id":5,"transaction":{"id":9,"identifier":"Search::index"},
        "status":"active","created_at":"2024-05-01T14:00:00.250+02:00","start_at":null,"active_until":null,
        "aggregated_trace":{"id":"agg-1","response_time_ms":1234},"trace_list":[{"id":"t1","has_callgraph":true}]})");
    ASSERT_TRUE(decoded) << decoded.errorText();
    EXPECT_EQ(formatUtc(decoded->CreatedAt, "%Y-%m-%d %H:%M:%S"), "2024-05-01 12:00:00");
    EXPECT_EQ(decoded->CreatedAt.nanos, 250'000'000);
    EXPECT_TRUE(decoded->ActiveUntil.isZero());
    EXPECT_FALSE(decoded->StartAt.has_value() && !decoded->StartAt->isZero());
    ASSERT_TRUE(decoded->AggregatedTrace);
    EXPECT_EQ(decoded->AggregatedTrace->ResponseTimeMs, 1234);
    ASSERT_EQ(decoded->TraceList.size(), 1u);
    EXPECT_TRUE(decoded->TraceList[0].HasCallgraph);
}

TEST(TracepointRecords, TimeNotInRFC3339FailsTheWholeRecord) {
    for (const char* created : {R"("2024-05-01 12:00:00")", R"("yesterday")", "1714564800"}) {
        auto decoded = wire::decode<Tracepoint>(std::string(R"({"id":5,"created_at":)") + created + "}");
        EXPECT_FALSE(decoded) << created;
    }
}

TEST(TracepointRecords, Validation) {
    struct Case {
        int64_t id;
        int64_t transactionID;
        std::string status;
        std::string error;  // empty: valid
    };
    const Case cases[] = {
        {1, 1, "active", ""},
        {1, 1, "invalid", ""},
        {1, 1, "resolved", ""},
        {1, 1, "completed", ""},
        {0, 1, "active", "Tracepoint response did not contain tracepoint details"},
        {1, 0, "active", "Tracepoint response did not contain tracepoint details"},
        {1, 1, "Active", "invalid tracepoint status in response: \"Active\""},
        {1, 1, "", "invalid tracepoint status in response: \"\""},
    };
    for (const Case& c : cases) {
        Tracepoint tracepoint;
        tracepoint.ID = c.id;
        tracepoint.Transaction.ID = c.transactionID;
        tracepoint.Status = c.status;
        Status valid = validateTracepoint(tracepoint);
        EXPECT_EQ(valid ? std::string() : valid.errorText(), c.error) << c.status;
    }
}

}  // namespace
}  // namespace quillmar
