// `quillmar mcp` for the clients of today: the stateless revision (no
// handshake, the version in every request's _meta) and the newest handshake
// revision, each message checked against the revision's schema.json by a raw
// JSON-RPC session (tests/mcp/raw_session.mjs); cancellation and the end of
// the input while the backend keeps a call waiting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "json_checks.h"
#include "trace_fixture.h"

using nlohmann::ordered_json;

namespace {

// The stateless revision is sent in every stateless request's _meta, and it is also the name of
// the schema file rawSession validates against.
const char* kStateless = "2026-07-28";

// Builds the _meta a stateless request carries: protocol version, client capabilities and client
// info under namespaced keys. The version can be swapped for one the server does not support.
ordered_json statelessMeta(const std::string& version = kStateless) {
    return {{"io.modelcontextprotocol/protocolVersion", version},
            {"io.modelcontextprotocol/clientCapabilities", ordered_json::object()},
            {"io.modelcontextprotocol/clientInfo", {{"name", "e2e"}, {"version", "1"}}}};
}

ordered_json request(const ordered_json& id, const std::string& method, ordered_json params = ordered_json::object(),
                     bool stateless = true) {
    // Stateless requests get the default _meta unless params already has one, so a test can send
    // its own incomplete or unsupported _meta. With stateless false no _meta is added, as the
    // handshake revision expects.
    if (stateless && !params.contains("_meta")) params["_meta"] = statelessMeta();
    return {{"send", {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}}};
}

ordered_json call(const ordered_json& id, const std::string& tool, const ordered_json& arguments, bool stateless = true) {
    return request(id, "tools/call", {{"name", tool}, {"arguments", arguments}}, stateless);
}

// Runs the plan; the report of raw_session.mjs.
ordered_json rawSession(const e2e::TestEnv& env, const std::string& revision, const ordered_json& plan) {
    const std::string planFile = env.root + "/plan.json";
    env.writeFile(planFile, plan.dump());
    // The plan goes through a file. node runs raw_session.mjs with the binary, the revision's
    // schema and the plan, and prints its report as JSON on standard output.
    auto node = env.runProgramIn(env.workDir, {"node", e2e::sourceDir() + "/tests/mcp/raw_session.mjs", e2e::binary(),
                                               e2e::sourceDir() + "/tests/mcp/schemas/" + revision + ".json", planFile});
    EXPECT_EQ(node.status, 0) << node.err;
    ordered_json report = ordered_json::parse(node.out, nullptr, false);
    EXPECT_TRUE(report.is_object()) << node.out << node.err;
    // EXPECT rather than ASSERT lets the test go on, so an unreadable report becomes an empty
    // object whose lookups find nothing.
    return report.is_object() ? report : ordered_json::object();
}

ordered_json answer(const ordered_json& report, const ordered_json& id) {
    // Returns the first message with this id. Messages without an id read as null, which matches
    // only a null id; when nothing matches, the result is null, meaning the server never answered.
    for (const auto& message : report["messages"])
        if (message.value("id", ordered_json()) == id) return message;
    return nullptr;
}

}  // namespace

TEST(McpRevisions, AStatelessClientIsServedWithoutAHandshakeInMessagesTheRevisionDefines) {
    trace_fixture::TraceSetup s;
    trace_fixture::serveTrace(s.backend, trace_fixture::traceBody());

    // Ids d and 1 to 5 cover discovery, listing, a call, two jq calls and ping. Ids 6 to 8 carry
    // an unsupported version, a _meta without client capabilities, and no _meta at all.
    const ordered_json plan = {
        request("d", "server/discover"),
        request(1, "tools/list"),
        call(2, "trace_show", {{"trace_id", "abc123"}}),
        call(3, "jq", {{"tool", "trace_show"}, {"arguments", {{"trace_id", "abc123"}}}, {"filter", ".bottlenecks[].type"}}),
        call(4, "jq", {{"tool", "version"}, {"filter", ".version |"}}),
        request(5, "ping"),
        request(6, "tools/list", {{"_meta", statelessMeta("2099-01-01")}}),
        request(7, "tools/list", {{"_meta", {{"io.modelcontextprotocol/protocolVersion", kStateless}}}}),
        request(8, "server/discover", ordered_json::object(), false),
    };
    const ordered_json report = rawSession(s.env, kStateless, plan);
    // invalid lists every message that did not fit the revision's schema, so an empty array means
    // all of them did.
    EXPECT_EQ(report["invalid"], ordered_json::array());
    EXPECT_EQ(report["exitCode"], 0);

    const ordered_json discovered = answer(report, "d")["result"];
    EXPECT_EQ(discovered["supportedVersions"],
              ordered_json::parse(R"(["2026-07-28","2025-11-25","2025-06-18","2025-03-26"])"));
    EXPECT_EQ(discovered["capabilities"], ordered_json::parse(R"({"tools":{"listChanged":false}})"));
    EXPECT_EQ(discovered["_meta"]["io.modelcontextprotocol/serverInfo"]["name"], "quillmar");
    EXPECT_FALSE(discovered["instructions"].get<std::string>().empty());

    // Every successful result in this revision is marked complete and repeats the serverInfo that
    // discovery gave.
    for (const int id : {1, 2, 3, 4}) {
        const ordered_json result = answer(report, id)["result"];
        EXPECT_EQ(result["resultType"], "complete") << id;
        EXPECT_EQ(result["_meta"]["io.modelcontextprotocol/serverInfo"], discovered["_meta"]["io.modelcontextprotocol/serverInfo"]);
    }
    const ordered_json listed = answer(report, 1)["result"];
    EXPECT_EQ(listed["cacheScope"], "public");
    EXPECT_GT(listed["ttlMs"], 0);
    std::vector<std::string> names;
    for (const auto& tool : listed["tools"]) names.push_back(tool["name"]);
    // All names but the last are sorted. The range stops one short because jq comes after the
    // sorted run.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end() - 1)) << "fixed order, jq last";
    EXPECT_EQ(names.back(), "jq");

    const ordered_json shown = answer(report, 2)["result"];
    EXPECT_EQ(shown["structuredContent"], e2e::jsonOutput(s.env.run({"trace", "show", "abc123", "--json"})));
    // Asking for less: the filter's results as JSON values.
    EXPECT_EQ(answer(report, 3)["result"]["structuredContent"],
              ordered_json::parse(R"({"results":["slow_sql","a","b"]})"));
    // ".version |" is an incomplete filter, and it comes back as a tool error inside a result
    // rather than as a protocol error.
    EXPECT_EQ(answer(report, 4)["result"]["isError"], true);

    EXPECT_EQ(answer(report, 5)["error"]["code"], -32601);  // ping is gone from this revision
    const ordered_json unsupported = answer(report, 6)["error"];
    // The unsupported-version error echoes the requested version and lists the supported ones, the
    // same list discovery returned.
    EXPECT_EQ(unsupported["code"], -32022);
    EXPECT_EQ(unsupported["data"]["requested"], "2099-01-01");
    EXPECT_EQ(unsupported["data"]["supported"], discovered["supportedVersions"]);
    EXPECT_EQ(answer(report, 7)["error"]["code"], -32602);  // no client capabilities
    EXPECT_EQ(answer(report, 8)["error"]["code"], -32602);  // no protocol version: a legacy client's probe fails
}

TEST(McpRevisions, TheNewestHandshakeRevisionIsAgreedOnAndItsMessagesFitItsSchema) {
    trace_fixture::TraceSetup s;
    trace_fixture::serveTrace(s.backend, trace_fixture::traceBody());
    const ordered_json plan = {
        request(1, "initialize",
                {{"protocolVersion", "2025-11-25"},
                 {"capabilities", ordered_json::object()},
                 {"clientInfo", {{"name", "e2e"}, {"version", "1"}}}},
                false),
        {{"send", {{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}}}},
        request(2, "tools/list", ordered_json::object(), false),
        call(3, "trace_show", {{"trace_id", "abc123"}}, false),
        call(4, "run_url", {{"url", "ftp://x"}}, false),
        request(5, "ping", ordered_json::object(), false),
    };
    const ordered_json report = rawSession(s.env, "2025-11-25", plan);
    EXPECT_EQ(report["invalid"], ordered_json::array());
    EXPECT_EQ(answer(report, 1)["result"]["protocolVersion"], "2025-11-25");
    // Results in the handshake revision carry no resultType member.
    EXPECT_FALSE(answer(report, 2)["result"].contains("resultType"));
    EXPECT_EQ(answer(report, 3)["result"]["isError"], false);
    // run_url refuses an ftp address as a tool error, not a protocol error.
    EXPECT_EQ(answer(report, 4)["result"]["isError"], true);
    // Unlike in the stateless revision, ping still exists here and answers with an empty result.
    EXPECT_EQ(answer(report, 5)["result"], ordered_json::object());
    EXPECT_EQ(report["exitCode"], 0);
}

// The backend keeps the trace request waiting until the test ends (the
// backend records a request only once it is answered: `received` counts them
// as they arrive).
struct StalledTrace {
    trace_fixture::TraceSetup s;
    // Both flags sit behind shared_ptr, so the handler lambda, which runs on the backend's thread,
    // holds its own copies and never touches this.
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> received = std::make_shared<std::atomic<int>>(0);

    StalledTrace() {
        auto released = this->released;
        auto received = this->received;
        // Each arrival is counted before the wait. The handler then polls released every 10 ms for
        // up to 10 s, and only then answers with the trace.
        s.backend.on("GET", trace_fixture::kTracePath, [released, received](const httplib::Request&, httplib::Response& res) {
            ++*received;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!*released && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content(trace_fixture::traceBody().dump(), "application/json");
        });
    }
    // The destructor body runs before the members are destroyed, so the waiting handler returns
    // before the backend in s shuts down, instead of holding it for the full 10 s.
    ~StalledTrace() { *released = true; }
};

TEST(McpRevisions, ACancelledCallIsDroppedAndTheEndOfTheInputEndsTheServerDuringASlowCall) {
    StalledTrace stalled;
    ordered_json waiting = call(1, "trace_show", {{"trace_id", "abc123"}});
    // await false lets raw_session.mjs move to the next step without waiting for this answer.
    waiting["await"] = false;
    ordered_json abandoned = call(3, "trace_show", {{"trace_id", "abc123"}});
    abandoned["await"] = false;
    // The pauses leave each call time to reach the stalled backend, even for
    // a program built with the sanitizers on a busy machine.
    const ordered_json plan = {
        waiting,
        {{"sleepMs", 1000}},
        {{"send", {{"jsonrpc", "2.0"}, {"method", "notifications/cancelled"}, {"params", {{"requestId", 1}}}}}},
        call(2, "version", ordered_json::object()),  // answered once the cancelled call has let go
        abandoned,
        {{"sleepMs", 1000}},
    };
    const ordered_json report = rawSession(stalled.s.env, kStateless, plan);
    EXPECT_EQ(report["invalid"], ordered_json::array());
    // The cancelled call gets no answer at all.
    EXPECT_EQ(answer(report, 1), nullptr);
    EXPECT_EQ(answer(report, 2)["result"]["isError"], false);
    // Call 3 was still waiting when the input ended, so it is never answered either.
    EXPECT_EQ(answer(report, 3), nullptr);
    EXPECT_EQ(report["exitCode"], 0);
    // The server exits less than a second after the end of the input, although the backend would
    // hold call 3 for up to 10 s.
    EXPECT_LT(report["msToExit"].get<int>(), 1000);
    // Two arrivals show that both trace calls reached the backend, so the server dropped them
    // while they waited, not before sending them.
    EXPECT_EQ(*stalled.received, 2);
}
