// `quillmar tracepoint create`: the request it sends, what it prints, how
// it fails, and its shell completion.
#include <gtest/gtest.h>
#include <httplib.h>

#include "expected_output.h"
#include "harness.h"
#include "json_checks.h"

using e2e::FakeBackend;
using e2e::errorLine;
using e2e::TestEnv;
using nlohmann::json;

namespace {

// Endpoint that receives the new rule as a POST. The tests count requests to it to prove when
// nothing was sent.
const std::string kRulePath = "/apps/api/acme/shop/tracepoint-rule";
// A created rule whose reference needs no escaping in the traces link.
const std::string kCreatedTracepointAnswer = R"({"status":200,"id":9,"referenceId":"ab/c&d"})";

// The backend serves two projects and the settings default to acme/shop, so the unknown-project
// test has two names to list.
struct TracepointCreateBed {
    FakeBackend backend;
    TestEnv env;
    TracepointCreateBed() {
        backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}, {"acme/blog", e2e::app("acme", "blog")}});
        env.writeSettings(backend.base(), json::object(), "acme/shop");
    }
    // Takes the arguments by value and puts tracepoint create in front, so callers pass only flags
    // and operands.
    e2e::RunResult create(std::vector<std::string> args) {
        args.insert(args.begin(), {"tracepoint", "create"});
        return env.run(args);
    }
};

// Expected text after a created rule. The referenceId is appended to cid= as given, without
// escaping, and an empty one leaves the link ending at cid=.
std::string createdOutput(const std::string& base, const std::string& referenceId) {
    return "New Tracepoint created!\n\n"
           "It can take a few minutes until the tracepoint configuration is synchronized to all active servers.\n"
           "You can then see traces collected for this tracepoint inside Quillmar:\n\n"
           "   Summary: " + base + "/o/acme/shop/traces/boosts\n"
           "   Traces: " + base + "/o/acme/shop/traces?cid=" + referenceId + "\n";
}

// The transaction goes into both the query and the JSON body. In the query its space becomes + and
// its slash %2F, while s is sent empty and env defaults to production.
TEST(TracepointCreate, SendsTheRuleAndLinksToItsTraces) {
    TracepointCreateBed bed;
    bed.backend.onJSON("POST", kRulePath, 200, kCreatedTracepointAnswer);
    auto r = bed.create({"acme/shop", "GET /search"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, createdOutput(bed.backend.base(), "ab/c&d"));
    auto sent = bed.backend.requestsTo(kRulePath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].query, "transaction=GET+%2Fsearch&s=&env=production");
    EXPECT_EQ(sent[0].headers.at("content-type"), "application/json");
    EXPECT_EQ(sent[0].headers.at("authorization"), "Bearer test-token");
    // The body's key order is fixed and ends with a newline. Without flags the rule notifies on
    // completion, has duration 60, no thresholds and callgraphs off.
    EXPECT_EQ(sent[0].body,
              R"({"notifyOnCompletion":true,"notifyOnFirst":false,"notifyOnFirstSlow":false,)"
              R"("notifyOnFirstSlowThreshold":0,"filterThresholdMs":0,"filterThresholdMemoryMb":0,"annotations":[],)"
              R"("notificationIntegrations":{},"duration":60,"transaction":"GET /search","env":"production","s":"",)"
              R"("enableCallgraph":false,"callgraphDuration":0})"
              "\n");
}

// With --json the answer's status, id and referenceId come back alongside msg, error and both
// links. The traces link holds ab/c&d unescaped, just as in the text view.
TEST(TracepointCreate, JsonCarriesTheCreatedRuleAndItsLinks) {
    TracepointCreateBed bed;
    bed.backend.onJSON("POST", kRulePath, 200, kCreatedTracepointAnswer);
    nlohmann::json doc = e2e::jsonOutput(bed.create({"acme/shop", "GET /search", "--json"}));
    const std::string project = bed.backend.base() + "/o/acme/shop";
    EXPECT_EQ(doc, nlohmann::json({{"status", 200},
                                   {"msg", ""},
                                   {"error", false},
                                   {"id", 9},
                                   {"referenceId", "ab/c&d"},
                                   {"summaryUrl", project + "/traces/boosts"},
                                   {"tracesUrl", project + "/traces?cid=ab/c&d"}}));
    EXPECT_EQ(bed.backend.requestsTo(kRulePath).size(), 1u);
}

// The import hints of the text view are left out: standard output stays empty.
TEST(TracepointCreate, JsonFailuresCarryNoImportHints) {
    TracepointCreateBed bed;
    // A project name in the wrong case exits 12 and missing settings exit 10. A rule refused in
    // the answer body exits 1, even though the HTTP status was 200.
    e2e::expectJsonError(bed.create({"Acme/Shop", "search", "--json"}), 12, "Failed to fetch application settings");
    TestEnv bare;
    e2e::expectJsonError(bare.run({"tracepoint", "create", "acme/shop", "search", "--json"}), 10,
                         "Cannot find settings file");
    bed.backend.onJSON("POST", kRulePath, 200, R"({"status":403,"msg":"Tracepoint limit reached"})");
    e2e::expectJsonError(bed.create({"acme/shop", "search", "--json"}), 1, "Tracepoint limit reached");
}

// Each case puts flags before the operands and checks the query plus one piece of the body. HTTP
// flags become annotations with method first, an empty method is still sent and --http-code=-1
// adds no status. -m 0x40 is read as hex, giving 64, and callgraph duration full, short and long
// map to 2, 1 and 0.
TEST(TracepointCreate, FlagsShapeTheRequest) {
    struct Case {
        std::vector<std::string> flags;
        std::string query;
        std::string bodyPart;  // must appear in the body
    } cases[] = {
        {{"--http-code=404", "--http-method=POST"}, "transaction=search&s=&env=production",
         R"("annotations":[{"name":"http.method","value":"POST"},{"name":"http.status","value":"404"}])"},
        {{"--http-url=/a b", "--http-host=test.example.com", "--http-method=", "--http-code=-1"},
         "transaction=search&s=&env=production",
         R"("annotations":[{"name":"http.method","value":""},{"name":"http.host","value":"test.example.com"},)"
         R"({"name":"http.url","value":"/a b"}])"},
        {{"-s", "api gateway", "-e", "staging", "-t", "500", "-d", "15", "--disable-notification"},
         "transaction=search&s=api+gateway&env=staging",
         R"({"notifyOnCompletion":false,"notifyOnFirst":false,"notifyOnFirstSlow":false,)"
         R"("notifyOnFirstSlowThreshold":0,"filterThresholdMs":500,"filterThresholdMemoryMb":0,"annotations":[],)"
         R"("notificationIntegrations":{},"duration":15,"transaction":"search","env":"staging","s":"api gateway",)"},
        {{"-m", "0x40", "--enable-callgraph", "--callgraph-duration=full"}, "transaction=search&s=&env=production",
         R"("filterThresholdMemoryMb":64,)"},
        {{"--enable-callgraph", "--callgraph-duration=full"}, "transaction=search&s=&env=production",
         R"("enableCallgraph":true,"callgraphDuration":2})"},
        {{"--callgraph-duration=short"}, "transaction=search&s=&env=production", R"("callgraphDuration":1})"},
        {{"--callgraph-duration=long"}, "transaction=search&s=&env=production", R"("callgraphDuration":0})"},
    };
    for (const auto& c : cases) {
        TracepointCreateBed bed;
        // Any 200 answer with a reference confirms the rule, since only the request matters here.
        bed.backend.onJSON("POST", kRulePath, 200, R"({"status":200,"referenceId":"r1"})");
        std::vector<std::string> args = c.flags;
        args.insert(args.end(), {"acme/shop", "search"});
        auto r = bed.create(args);
        EXPECT_EQ(r.status, 0) << r.err;
        auto sent = bed.backend.requestsTo(kRulePath);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].query, c.query);
        EXPECT_NE(sent[0].body.find(c.bodyPart), std::string::npos) << sent[0].body;
    }
}

// HTTP 201 with status 201 counts as created. With no referenceId the traces link ends at cid=.
TEST(TracepointCreate, AnswerWithoutReferenceEndsTheTracesLinkAtCid) {
    TracepointCreateBed bed;
    bed.backend.onJSON("POST", kRulePath, 201, R"({"status":201})");
    auto r = bed.create({"acme/shop", "search"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, createdOutput(bed.backend.base(), ""));
}

// Nothing that fails to confirm the rule may print "New Tracepoint created!".
TEST(TracepointCreate, RejectedOrUnreadableAnswersFail) {
    // An error status in the body wins over HTTP 200, and its msg becomes the message. Status 400
    // without msg gives an empty error line, and a non-JSON error page gets the generic status
    // message. A JSON 500 shows its msg, and a 200 that is HTML or empty is rejected as not valid
    // JSON.
    struct Case {
        int httpStatus;
        std::string body;
        std::string message;
    } cases[] = {
        {200, R"({"status":403,"msg":"Tracepoint limit reached"})", "Tracepoint limit reached"},
        {200, R"({"status":400})", ""},
        {502, "<html><body>Bad Gateway</body></html>", "Tracepoint rule request failed with status code 502"},
        {500, R"({"error":true,"msg":"Internal error"})", "Internal error"},
        {200, "<html>maintenance</html>", "Tracepoint rule response was not valid JSON"},
        {200, "", "Tracepoint rule response was not valid JSON"},
    };
    for (const auto& c : cases) {
        TracepointCreateBed bed;
        // Every case is served as text/html, so the outcomes shown cannot depend on the content
        // type.
        bed.backend.on("POST", kRulePath, [&c](const httplib::Request&, httplib::Response& res) {
            res.status = c.httpStatus;
            res.set_content(c.body, "text/html");
        });
        auto r = bed.create({"acme/shop", "search"});
        // Each failure exits 1 and prints nothing on stdout.
        EXPECT_EQ(r.status, 1) << c.body;
        EXPECT_EQ(r.out, "") << c.body;
        EXPECT_EQ(r.err, errorLine(c.message)) << c.body;
    }
}

// Project names must match exactly, case included. Acme/Shop exits 12, lists the configured names
// and sends no rule.
TEST(TracepointCreate, ProjectMustBeNamedExactlyAsInTheSettings) {
    TracepointCreateBed bed;
    auto r = bed.create({"Acme/Shop", "search"});
    EXPECT_EQ(r.status, 12);
    // acme/blog is listed before acme/shop although the backend served shop first.
    EXPECT_EQ(r.out,
              "Your profiling settings do not contain a project with name 'Acme/Shop'.\n"
              "You currently have the following 2 project(s) configured:\n"
              "  - acme/blog\n"
              "  - acme/shop\n"
              "\n\nIf you are missing a project you may need to reimport the settings.\n"
              "Visit " + bed.backend.base() + "/user/cli-import-settings for more information.\n");
    EXPECT_EQ(r.err, errorLine("Failed to fetch application settings"));
    EXPECT_TRUE(bed.backend.requestsTo(kRulePath).empty());
}

// Without any settings the command exits 10. Only the start of stdout is checked, with rfind at
// position 0 acting as a starts-with test.
TEST(TracepointCreate, MissingSettingsPrintTheNotice) {
    TestEnv bare;
    auto r = bare.run({"tracepoint", "create", "acme/shop", "search"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.out.rfind("You must import profiling settings before running traces.\n", 0), 0u) << r.out;
}

// -t and -m cannot be combined. The error names both long flags, the exit status is 1 and no rule
// is posted.
TEST(TracepointCreate, ThresholdFlagsAreMutuallyExclusive) {
    TracepointCreateBed bed;
    auto r = bed.create({"-t", "500", "-m", "64", "acme/shop", "search"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("min-memory-usage-mb"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("min-response-time-ms"), std::string::npos) << r.err;
    EXPECT_TRUE(bed.backend.requestsTo(kRulePath).empty());
}

TEST(TracepointCreate, Completion) {
    TracepointCreateBed bed;
    // Puts __complete tracepoint create in front of the words typed so far.
    auto complete = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {"__complete", "tracepoint", "create"});
        return bed.env.run(words);
    };
    auto first = complete({""});
    EXPECT_EQ(first.status, 0);
    EXPECT_NE(first.out.find("acme/shop\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("acme/blog\n"), std::string::npos) << first.out;
    // The candidate list ends with the :4 directive line, which is also expected below when no
    // names can be read.
    EXPECT_NE(first.out.find(":4\n"), std::string::npos) << first.out;

    // In the second position there are no candidates, only an active-help line asking for the
    // transaction.
    EXPECT_NE(complete({"acme/shop", ""}).out.find("_activeHelp_ You must specify a transaction name\n"),
              std::string::npos);
    // In the third position project names are no longer offered.
    EXPECT_EQ(complete({"acme/shop", "search", ""}).out.find("acme/"), std::string::npos);
    // Completion never posts a rule.
    EXPECT_TRUE(bed.backend.requestsTo("/apps/api/acme/shop/tracepoint-rule").empty());

    TestEnv bare;  // unreadable settings: no candidates, still no file names
    // With no settings there are no project names, but the :4 directive still closes the output.
    auto none = bare.run({"__complete", "tracepoint", "create", ""});
    EXPECT_EQ(none.out.find("acme/"), std::string::npos);
    EXPECT_NE(none.out.find(":4\n"), std::string::npos) << none.out;
}

}  // namespace
