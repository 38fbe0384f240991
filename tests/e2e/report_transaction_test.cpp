// `quillmar transaction`: the checks made before anything is read, the
// not-found message of the transaction call, and the follow-ups.
#include <gtest/gtest.h>

#include "expected_output.h"
#include "harness.h"
#include "json_checks.h"

namespace {


// Transaction 42 of acme/shop with four errors (last seen out of order), one
// callgraph tracepoint and two traces, the first with an id that looks like a flag.
struct Checkout {
    e2e::FakeBackend backend;
    e2e::TestEnv env;
    Checkout() {
        backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}});
        env.writeSettings(backend.base(), nlohmann::json::object(), "acme/shop");
        backend.onJSON("GET", "/apps/api/acme/shop/transaction/42", 200,
                       R"({"transaction": {"id": 42, "name": "GET /", "identifier": "Home::index",
                           "criteria": {"service": "web", "environment": "prod"}}})");
        backend.onJSON("GET", "/apps/api/acme/shop/issues", 200, R"({"issues": [
            {"id": "e1", "issueType": "error", "message": "first", "lastOccurred": "2025-03-01T10:00:00Z"},
            {"id": "e2", "issueType": "error", "message": "newest", "lastOccurred": "2025-03-04T10:00:00Z"},
            {"id": "e3", "issueType": "error", "message": "third", "lastOccurred": "2025-03-02T10:00:00Z"},
            {"id": "e4", "issueType": "error", "message": "second", "lastOccurred": "2025-03-03T10:00:00Z"}]})");
        backend.onJSON("GET", "/apps/api/acme/shop/tracepoints", 200, R"({"tracepoints": [
                {"id": 7, "transaction": {"id": 42, "name": "GET /"}, "status": "active",
                 "created_at": "2025-03-10T08:00:00Z", "aggregated_trace": {"id": "agg7"}}],
            "criteria": {"organization": "acme", "application": "shop", "service": "web", "environment": "prod",
                         "transaction_id": 42, "callgraphs_only": true},
            "pagination": {"page": 1, "total_pages": 1, "total_items": 1}})");
        backend.onJSON("GET", "/apps/api/acme/shop/traces", 200,
                       R"({"traces": [{"id": "-tr1", "date": "2025-03-14", "has_callgraph": true}, {"id": "tr2"}]})");
    }
};

}  // namespace

TEST(TransactionReport, RangeAndIdAreCheckedBeforeTheSettingsRangeFirst) {
    e2e::TestEnv bare;  // no settings at all
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"transaction", "abc", "--minutes=1500"}, "--minutes must be between 60 and 1440"},
        {{"transaction", "0"}, "transaction_id must be a positive integer"},
        {{"transaction", "acme/shop", "--", "-4"}, "transaction_id must be a positive integer"},
        {{"transaction", "abc"}, "transaction_id must be a positive integer"},
        {{"transaction", "12x"}, "transaction_id must be a positive integer"},
        {{"transaction", "99999999999999999999"}, "transaction_id must be a positive integer"},
    };
    for (const auto& [args, message] : cases) {
        auto r = bare.run(args);
        EXPECT_EQ(r.status, 1) << message;
        EXPECT_EQ(r.err, e2e::errorLine(message));
        EXPECT_EQ(r.out, "");
    }
}

TEST(TransactionReport, UnknownTransactionIsNamedWithTheProject) {
    e2e::FakeBackend backend;
    backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}});
    e2e::TestEnv env;
    env.writeSettings(backend.base(), nlohmann::json::object(), "acme/shop");
    backend.onJSON("GET", "/apps/api/acme/shop/transaction/42", 404, "{}");
    auto r = env.run({"transaction", "42", "--minutes=90"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, e2e::errorLine("Transaction 42 was not found for project \"acme/shop\"."));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(backend.requestsTo("/apps/api/acme/shop/transaction/42").at(0).query, "m=90");
}

TEST(TransactionReport, TraceHintEndsOptionsBeforeTheTraceId) {
    Checkout checkout;
    auto r = checkout.env.run({"transaction", "42"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nInspect a trace: quillmar trace show -- -tr1\n"), std::string::npos) << r.out;
}

TEST(TransactionReport, JsonHoldsTheLatestErrorsTracepointsTracesAndFollowUps) {
    Checkout checkout;
    auto doc = e2e::jsonOutput(checkout.env.run({"transaction", "42", "--json"}));
    for (const char* key : {"project", "id", "name", "identifier", "service", "environment", "range_minutes"})
        EXPECT_TRUE(doc.contains(key)) << key;
    EXPECT_EQ(doc["project"], "acme/shop");
    EXPECT_EQ(doc["id"], 42);
    EXPECT_EQ(doc["service"], "web");
    EXPECT_EQ(doc["environment"], "prod");
    EXPECT_EQ(doc["range_minutes"], 60);
    EXPECT_EQ(doc["total"]["requests"], 0);
    EXPECT_EQ(doc["by_time"], nlohmann::ordered_json::object());

    // The three last seen, newest first, with RFC 3339 times.
    ASSERT_EQ(doc["errors"].size(), 3u) << doc.dump(2);
    EXPECT_EQ(doc["errors"][0]["id"], "e2");
    EXPECT_EQ(doc["errors"][0]["message"], "newest");
    EXPECT_EQ(doc["errors"][0]["lastOccurred"], "2025-03-04T10:00:00Z");
    EXPECT_TRUE(doc["errors"][0]["firstOccurred"].is_null());
    EXPECT_EQ(doc["errors"][1]["id"], "e4");
    EXPECT_EQ(doc["errors"][2]["id"], "e3");

    ASSERT_EQ(doc["tracepoints"].size(), 1u);
    EXPECT_EQ(doc["tracepoints"][0]["id"], 7);
    EXPECT_EQ(doc["tracepoints"][0]["created_at"], "2025-03-10T08:00:00Z");
    EXPECT_EQ(doc["tracepoints"][0]["aggregated_trace"]["id"], "agg7");

    ASSERT_EQ(doc["traces"].size(), 2u);
    EXPECT_EQ(doc["traces"][0]["id"], "-tr1");
    EXPECT_TRUE(doc["traces"][0]["date"].is_null());  // not a time: the text as delivered beside it
    EXPECT_EQ(doc["traces"][0]["dateText"], "2025-03-14");
    EXPECT_EQ(doc["traces"][0]["has_callgraph"], true);

    EXPECT_EQ(doc["followUps"], nlohmann::ordered_json::parse(R"([
        ["quillmar", "error", "list", "acme/shop", "--transaction", "42"],
        ["quillmar", "tracepoint", "show", "acme/shop", "7"],
        ["quillmar", "trace", "show", "--", "-tr1"]])"));
}
