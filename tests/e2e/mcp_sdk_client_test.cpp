// `quillmar mcp` driven by the official TypeScript SDK client
// (tests/mcp/sdk_session.mjs, installed by scripts/install-deps.sh).
#include <gtest/gtest.h>

#include <filesystem>

#include "json_checks.h"
#include "trace_fixture.h"

using nlohmann::ordered_json;

// The plan mixes tool calls by name with steps that write a file mid-session or send a raw line.
// sdk_session.mjs reports one step result per plan entry.
TEST(McpSdkClient, ListsValidToolsCallsThemAndFollowsTheSettingsWithoutARestart) {
    trace_fixture::TraceSetup s;
    trace_fixture::serveTrace(s.backend, trace_fixture::traceBody());
    trace_fixture::serveCall(s.backend, trace_fixture::callBody());

    // The settings appear while the server runs, as an import in another
    // terminal would write them.
    const std::string settingsFile = s.env.settingsDir + "/settings.json";
    const std::string settings = s.env.readFile(settingsFile);
    // The settings are removed before the server starts, so the first list call fails with exit
    // status 10. The write step then restores the same settings, and the second list call
    // succeeds.
    std::filesystem::remove(settingsFile);

    const ordered_json plan = {
        {{"name", "list"}},
        {{"write", {{"path", settingsFile}, {"content", settings}}}},
        {{"name", "list"}},
        {{"name", "trace_show"}, {"arguments", {{"trace_id", "abc123"}}}},
        {{"raw", "{this is not json\n"}},
        {{"name", "trace_call"}, {"arguments", {{"trace_id", "abc123"}, {"call_name", "App\\Service::run"}}}},
        {{"name", "trace_show"}, {"arguments", {{"trace_id", "missing1"}}}},
    };
    const std::string planFile = s.env.root + "/plan.json";
    s.env.writeFile(planFile, plan.dump());

    auto node = s.env.runProgramIn(s.env.workDir,
                                   {"node", e2e::sourceDir() + "/tests/mcp/sdk_session.mjs", e2e::binary(), planFile});
    ASSERT_EQ(node.status, 0) << node.err;
    const ordered_json report = ordered_json::parse(node.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << node.out << node.err;

    EXPECT_EQ(report["serverVersion"]["name"], "quillmar");
    // No tool schema was reported invalid.
    EXPECT_EQ(report["invalidSchemas"], ordered_json::array());
    std::set<std::string> names;
    for (const auto& tool : report["tools"]) names.insert(tool["name"].get<std::string>());
    // This is a subset check: other tools may be listed too.
    for (const char* name : {"list", "project", "trace_show", "error_list", "non-fatal_show", "tracepoint_create",
                             "event_create", "run_url"})
        EXPECT_TRUE(names.count(name)) << name;

    const auto& steps = report["steps"];
    // ASSERT keeps the steps[i] lookups below in range.
    ASSERT_EQ(steps.size(), plan.size());
    EXPECT_EQ(steps[0]["isError"], true);
    EXPECT_EQ(steps[0]["structuredContent"]["error"]["exitStatus"], 10);

    // A step passes when it is not an error and its structuredContent equals the document the same
    // command prints with --json.
    auto expectDocument = [&](const ordered_json& step, std::vector<std::string> words) {
        EXPECT_EQ(step["isError"], false) << step.dump();
        EXPECT_EQ(step["structuredContent"], e2e::jsonOutput(s.env.run(words))) << words[0];
    };
    expectDocument(steps[2], {"list", "--json"});
    expectDocument(steps[3], {"trace", "show", "abc123", "--json"});
    // A malformed line is answered with an error response the client accepts
    // (one it was not waiting for), and the server goes on.
    EXPECT_NE(steps[4]["answer"].get<std::string>().find("Received a response for an unknown message ID"),
              std::string::npos)
        << report["errors"].dump();
    // The server's reply to the malformed line carries the parse-error code -32700.
    EXPECT_NE(steps[4]["answer"].get<std::string>().find("-32700"), std::string::npos);
    expectDocument(steps[5], {"trace", "call", "abc123", "App\\Service::run", "--json"});

    auto failed = s.env.run({"trace", "show", "missing1", "--json"});
    EXPECT_EQ(steps[6]["isError"], true);
    // A failed command's text content is the message of the JSON error that the command line
    // writes to standard error.
    EXPECT_EQ(steps[6]["content"][0]["text"], ordered_json::parse(failed.err)["error"]["message"]);

    // The end of the input ends the server, successfully.
    EXPECT_EQ(report["exitCode"], 0);
    // The token from the settings never shows up in anything the session reported.
    EXPECT_EQ(node.out.find("test-token"), std::string::npos);
}
