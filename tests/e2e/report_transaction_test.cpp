// `quillmar transaction`: the checks made before anything is read, the
// not-found message of the transaction call, and the trace follow-up.
#include <gtest/gtest.h>

#include "harness.h"

namespace {

std::string errorOutput(const std::string& text) { return "\n\x1b[31mError: " + text + "\x1b[0m\n"; }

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
        EXPECT_EQ(r.err, errorOutput(message));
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
    EXPECT_EQ(r.err, errorOutput("Transaction 42 was not found for project \"acme/shop\"."));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(backend.requestsTo("/apps/api/acme/shop/transaction/42").at(0).query, "m=90");
}

TEST(TransactionReport, TraceHintEndsOptionsBeforeTheTraceId) {
    e2e::FakeBackend backend;
    backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}});
    e2e::TestEnv env;
    env.writeSettings(backend.base(), nlohmann::json::object(), "acme/shop");
    backend.onJSON("GET", "/apps/api/acme/shop/transaction/42", 200,
                   R"({"transaction": {"id": 42, "name": "GET /", "criteria": {"service": "web", "environment": "prod"}}})");
    backend.onJSON("GET", "/apps/api/acme/shop/issues", 200, R"({"issues": []})");
    backend.onJSON("GET", "/apps/api/acme/shop/tracepoints", 200, R"({"tracepoints": [],
        "criteria": {"organization": "acme", "application": "shop", "service": "web", "environment": "prod",
                     "transaction_id": 42, "callgraphs_only": true},
        "pagination": {"page": 1, "total_pages": 1, "total_items": 0}})");
    backend.onJSON("GET", "/apps/api/acme/shop/traces", 200,
                   R"({"traces": [{"id": "-tr1", "date": "2025-03-14", "has_callgraph": true}, {"id": "tr2"}]})");
    auto r = env.run({"transaction", "42"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nInspect a trace: quillmar trace show -- -tr1\n"), std::string::npos) << r.out;
}
