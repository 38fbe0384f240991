// The tools of `quillmar mcp`: one per command that shows data, each call
// answering with the command's own --json document or its failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <set>

#include "json_checks.h"
#include "loopback_server.h"
#include "mcp_session.h"
#include "run_fixture.h"
#include "sandbox.h"
#include "trace_fixture.h"

using mcp_session::ordered_json;

namespace {

// The command paths of help --json that take --json and --jq, as tool names.
std::set<std::string> dataToolNames(const e2e::TestEnv& env) {
    // Reads help --json and keeps each command that has a jq flag, except help and run. Each path
    // becomes a tool name: "quillmar trace show" loses the program name and becomes trace_show.
    std::set<std::string> names;
    const ordered_json help = e2e::jsonOutput(env.run({"help", "--json"}));
    for (const auto& command : help["commands"]) {
        bool jq = false;
        for (const auto& flag : command["flags"]) jq = jq || flag["name"] == "jq";
        std::string path = command["path"];
        // run takes --json too, but is offered only as run_url.
        if (!jq || path == "quillmar help" || path == "quillmar run") continue;
        std::string name = path.substr(std::string("quillmar ").size());
        std::replace(name.begin(), name.end(), ' ', '_');
        names.insert(name);
    }
    return names;
}

}  // namespace

TEST(McpTools, EveryDataCommandIsAToolWithASchemaFromItsFlagsAndArguments) {
    e2e::TestEnv env;
    auto session = mcp_session::serve(env, mcp_session::requestLine(1, "tools/list"));
    const ordered_json tools = session.result(1)["tools"];

    std::set<std::string> expected = dataToolNames(env);
    // At least 25 data commands must be found, so an empty or truncated help listing cannot make
    // the comparison pass trivially.
    EXPECT_GE(expected.size(), 25u);
    // run_url and jq come from no help entry, so they are added by hand.
    expected.insert("run_url");
    expected.insert("jq");
    std::set<std::string> offered;
    for (const auto& tool : tools) {
        const std::string name = tool["name"];
        offered.insert(name);
        EXPECT_FALSE(tool["description"].get<std::string>().empty()) << name;
        EXPECT_EQ(tool["inputSchema"]["type"], "object") << name;
        EXPECT_EQ(tool["inputSchema"]["additionalProperties"], false) << name;
        // Only these two tools change data, so only they lack the read-only hint.
        const bool changes = name == "tracepoint_create" || name == "event_create";
        EXPECT_EQ(tool["annotations"]["readOnlyHint"], !changes) << name;
    }
    EXPECT_EQ(offered, expected);

    // Returns the named tool's inputSchema, or null when no tool has that name.
    auto tool = [&](const std::string& name) {
        for (const auto& t : tools)
            if (t["name"] == name) return t["inputSchema"];
        return ordered_json();
    };
    // The positional argument becomes a required string property, while flags keep their dashed
    // names along with their defaults, descriptions and minimums.
    EXPECT_EQ(tool("trace_show"), ordered_json::parse(R"({"type":"object","properties":{
        "trace_id":{"type":"string","description":"Trace id."},
        "call-limit":{"type":"integer","default":50,"description":"Number of callgraph rows to include in markdown output. Use 0 to suppress the callgraph table.","minimum":0},
        "span-limit":{"type":"integer","default":50,"description":"Number of span rows to include in markdown output. Use 0 to suppress the span table.","minimum":0}},
        "required":["trace_id"],"additionalProperties":false})"));
    // The optional project comes first and is not required; no output switches.
    const ordered_json errorShow = tool("error_show");
    EXPECT_EQ(errorShow["required"], ordered_json::parse(R"(["error_id"])"));
    // ordered_json keeps member order, so the first property key is the first one the server
    // wrote.
    EXPECT_EQ(errorShow["properties"].begin().key(), "project");
    for (const auto& t : tools)
        for (const char* hidden : {"json", "jq", "help", "output", "format"}) {
            // trace_export's format chooses the document, not how it is printed.
            if (t["name"] == "trace_export" && std::string(hidden) == "format") continue;
            EXPECT_FALSE(t["inputSchema"]["properties"].contains(hidden)) << t["name"] << " " << hidden;
        }
    EXPECT_EQ(tool("run_url")["required"], ordered_json::parse(R"(["url"])"));
}

TEST(McpTools, ACallAnswersWithTheDocumentOfTheCommandRunWithJson) {
    trace_fixture::TraceSetup s;
    trace_fixture::serveTrace(s.backend, trace_fixture::traceBody());
    trace_fixture::serveCall(s.backend, trace_fixture::callBody());

    struct Case {
        std::string tool;
        ordered_json arguments;
        std::vector<std::string> words;
    };
    const std::vector<Case> cases = {
        {"trace_show", {{"trace_id", "abc123"}, {"span-limit", 1}}, {"trace", "show", "abc123", "--span-limit=1", "--json"}},
        {"trace_span", {{"trace_id", "abc123"}, {"span_id", "sp-1"}}, {"trace", "span", "abc123", "sp-1", "--json"}},
        {"trace_call", {{"trace_id", "abc123"}, {"call_name", "-dash"}}, {"trace", "call", "--json", "--", "abc123", "-dash"}},
        {"version", ordered_json::object(), {"version", "--json"}},
    };
    std::string input;
    for (size_t i = 0; i < cases.size(); ++i) input += mcp_session::callLine(static_cast<int>(i), cases[i].tool, cases[i].arguments);
    auto session = mcp_session::serve(s.env, input);
    EXPECT_EQ(session.run.status, 0);
    // The token from the settings must not leak into any reply.
    EXPECT_EQ(session.run.out.find("test-token"), std::string::npos);

    for (size_t i = 0; i < cases.size(); ++i) {
        auto cli = s.env.run(cases[i].words);
        const ordered_json result = session.result(static_cast<int>(i));
        EXPECT_EQ(result["isError"], false) << cases[i].tool;
        EXPECT_EQ(result["structuredContent"], e2e::jsonOutput(cli)) << cases[i].tool;
        // The text content is the command's standard output without its final newline.
        const ordered_json text = {{"type", "text"}, {"text", cli.out.substr(0, cli.out.size() - 1)}};
        EXPECT_EQ(result["content"], ordered_json::array({text})) << cases[i].tool;
    }
}

TEST(McpTools, FailuresOfCommandsAndArgumentsAreToolErrorsUnknownToolsProtocolErrors) {
    trace_fixture::TraceSetup s;
    // A 404 from the backend makes trace show fail, so call 1 tests a command failure.
    s.backend.onJSON("GET", trace_fixture::kTracePath, 404, R"({"error":"not found"})");
    std::string input = mcp_session::callLine(1, "trace_show", {{"trace_id", "abc123"}});
    // Calls 2 to 4 break the arguments: a wrong type, a missing required argument, and an unknown
    // name. Call 5 names a tool that does not exist.
    input += mcp_session::callLine(2, "trace_show", {{"trace_id", 7}});
    input += mcp_session::callLine(3, "trace_show", ordered_json::object());
    input += mcp_session::callLine(4, "trace_show", {{"trace_id", "abc123"}, {"verbose", true}});
    input += mcp_session::callLine(5, "rm_rf");
    auto session = mcp_session::serve(s.env, input);
    EXPECT_EQ(session.run.status, 0);

    // The message and status of the command line's own JSON failure.
    auto cli = s.env.run({"trace", "show", "abc123", "--json"});
    // The command line writes its failure as JSON on standard error, and the tool result carries
    // that same object.
    const ordered_json failure = ordered_json::parse(cli.err);
    const ordered_json failed = session.result(1);
    EXPECT_EQ(failed["isError"], true);
    EXPECT_EQ(failed["structuredContent"], failure);
    EXPECT_EQ(failed["content"][0]["text"], failure["error"]["message"]);

    const std::vector<std::pair<int, std::string>> refused = {{2, "Argument \"trace_id\" must be a string."},
                                                              {3, "Missing required argument \"trace_id\"."},
                                                              {4, "Unknown argument \"verbose\"."}};
    for (const auto& [id, message] : refused) {
        EXPECT_EQ(session.result(id)["isError"], true) << id;
        EXPECT_EQ(session.result(id)["content"][0]["text"], message) << id;
    }
    // Unlike the argument failures above, an unknown tool is a protocol error with no result.
    EXPECT_EQ(session.reply(5)["error"]["code"], -32602);
    EXPECT_EQ(session.reply(5)["error"]["message"], "Unknown tool: rm_rf");
}

TEST(McpTools, RunUrlProfilesAnHttpAddressWithCurlAndNothingElse) {
    run_fixture::RunSetup s;
    s.serveProfiling();
    // A program named like a project must never run.
    s.writeScript("sh", "echo ran >\"$0.ran\"\n");
    std::string input = mcp_session::callLine(1, "run_url", {{"url", s.pageURL()}, {"project", "acme/shop"}});
    // Calls 2 to 4 try a file address, an address that looks like a flag, and an address followed
    // by an extra option after a space. All three get the same refusal.
    input += mcp_session::callLine(2, "run_url", {{"url", "file:///etc/passwd"}});
    input += mcp_session::callLine(3, "run_url", {{"url", "-o/tmp/x"}});
    input += mcp_session::callLine(4, "run_url", {{"url", s.pageURL() + " -o x"}});
    input += mcp_session::callLine(5, "run_url", {{"url", s.pageURL()}, {"project", "sh"}});
    // run's flags that need no terminal.
    input += mcp_session::callLine(6, "run_url", {{"url", s.pageURL()}, {"repeat", 2}, {"budget", {"wall=10s", "sql=1s"}}});
    input += mcp_session::callLine(7, "run_url", {{"url", s.pageURL()}, {"budget", "wall=10s"}});
    input += mcp_session::callLine(8, "run_url", {{"url", s.pageURL()}, {"output", true}});
    auto session = mcp_session::serve(s.env, input);
    EXPECT_EQ(session.run.status, 0);

    const ordered_json profiled = session.result(1);
    EXPECT_EQ(profiled["isError"], false) << profiled.dump();
    EXPECT_EQ(profiled["structuredContent"]["traces"][0]["id"], "tr1");
    EXPECT_TRUE(*s.pageProfiled);
    for (int id : {2, 3, 4}) {
        EXPECT_EQ(session.result(id)["isError"], true) << id;
        EXPECT_EQ(session.result(id)["content"][0]["text"],
                  "Argument \"url\" must be an http or https address, such as https://example.com/path.");
    }
    EXPECT_EQ(session.result(5)["content"][0]["text"], "Your profiling settings do not contain a project with name 'sh'.");
    // Two runs and two budgets, both within their limits.
    const ordered_json judged = session.result(6)["structuredContent"];
    EXPECT_EQ(judged["repeat"]["runs"], 2) << judged.dump();
    EXPECT_EQ(judged["budgets"].size(), 2u);
    EXPECT_EQ(judged["budgetsPassed"], true);
    EXPECT_EQ(session.result(7)["content"][0]["text"], "Argument \"budget\" must be a list of strings.");
    EXPECT_EQ(session.result(8)["content"][0]["text"], "Unknown argument \"output\".");
    // Three matches call 1's single run plus call 6's two repeated runs, so none of the refused
    // calls reached the backend.
    EXPECT_EQ(s.hashRequests(), 3u);
    EXPECT_FALSE(std::filesystem::exists(s.bin + "/sh.ran"));
}

// Against the sandbox's story, followed from its lists through the follow-up
// commands of every document: each document (the structuredContent of the
// same call) fits the output schema of its tool, which describes every member
// of it.
TEST(McpTools, EveryDocumentOfTheSandboxStoryFitsTheOutputSchemaOfItsTool) {
    quillmar::sandbox::LoopbackServer server;
    // A backend on the loopback interface, started before any command runs; the settings written
    // below point the commands at it.
    quillmar::sandbox::Sandbox sandbox(server.server(), {"test-token", server.baseUrl(), 1760003460});
    server.start();
    e2e::TestEnv env;
    env.writeSettings(server.baseUrl(), nlohmann::json::object(), "acme/shop");

    const ordered_json tools = mcp_session::serve(env, mcp_session::requestLine(1, "tools/list")).result(1)["tools"];
    ordered_json schemas = ordered_json::object();
    for (const auto& tool : tools) schemas[tool["name"].get<std::string>()] = tool["outputSchema"];
    // Finds the longest leading run of words that names a tool when joined by underscores. For
    // example, {error, list, --status=all} gives error_list. It returns an empty string when no
    // prefix matches.
    auto toolOf = [&](const std::vector<std::string>& words) {
        std::string name, found;
        for (const auto& word : words) {
            name += (name.empty() ? "" : "_") + word;
            if (schemas.contains(name)) found = name;
        }
        return found;
    };

    // The starting commands, one per list. trace show nope adds a failure document to check as
    // well.
    std::deque<std::vector<std::string>> pending = {
        {"list"}, {"version"}, {"project"}, {"service", "web"}, {"error", "list", "--status=all"},
        {"non-fatal", "list"}, {"slow-sql", "list"}, {"incident", "list", "--status=all"},
        {"observation", "list", "--status=all"}, {"event", "list"}, {"tracepoint", "list"}, {"trace", "show", "nope"},
    };
    std::set<std::vector<std::string>> seen(pending.begin(), pending.end());
    std::map<std::string, int> perTool;
    ordered_json documents = ordered_json::array();
    // Walks breadth-first over follow-up commands, capped at 60 documents in total and two
    // documents per tool.
    while (!pending.empty() && documents.size() < 60) {
        std::vector<std::string> words = pending.front();
        pending.pop_front();
        const std::string tool = toolOf(words);
        // Commands that no tool covers are skipped, as are commands of a tool that already has two
        // documents.
        if (tool.empty() || perTool[tool] >= 2) continue;
        ++perTool[tool];
        // --json goes before any -- so it is read as a flag. When there is no --, find returns end
        // and --json is appended.
        words.insert(std::find(words.begin(), words.end(), "--"), "--json");
        const e2e::RunResult result = env.run(words);
        // A failure's document is the error object on standard error.
        const ordered_json document = ordered_json::parse(result.status == 0 ? result.out : result.err, nullptr, false);
        ASSERT_TRUE(document.is_object()) << result.out << result.err;
        documents.push_back({{"tool", tool}, {"document", document}});
        if (!document.contains("followUps")) continue;
        for (const auto& followUp : document["followUps"]) {
            // The first word of a follow-up, the program name, is dropped to get the words env.run
            // takes. seen keeps a command from being queued twice.
            std::vector<std::string> next(followUp.begin() + 1, followUp.end());
            if (seen.insert(next).second) pending.push_back(next);
        }
    }
    // The walk must reach at least 18 distinct tools.
    EXPECT_GE(perTool.size(), 18u);

    const std::string checks = env.root + "/checks.json";
    env.writeFile(checks, ordered_json{{"schemas", schemas}, {"documents", documents}}.dump());
    // check_documents.mjs validates each document against its tool's output schema and prints the
    // mismatches as a JSON array, which must come out empty.
    auto node = env.runProgramIn(env.workDir, {"node", e2e::sourceDir() + "/tests/mcp/check_documents.mjs", checks});
    ASSERT_EQ(node.status, 0) << node.err;
    EXPECT_EQ(ordered_json::parse(node.out, nullptr, false), ordered_json::array()) << node.out;
}
