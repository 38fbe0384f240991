// `quillmar mcp` at the edges of the protocol: lifecycle, broken and hostile
// lines, the end of the input.
#include <gtest/gtest.h>

#include "mcp_session.h"

using mcp_session::ordered_json;

namespace {

// Takes the code of the error object from a reply; the tests call it only on replies they expect
// to be errors.
ordered_json errorCode(const ordered_json& reply) { return reply["error"]["code"]; }

}  // namespace

TEST(McpProtocol, AnswersEachRequestInOrderAndKeepsRunningAfterBadLines) {
    e2e::TestEnv env;
    std::string input;
    input += mcp_session::requestLine(1, "initialize",
                                      {{"protocolVersion", "2025-03-26"},
                                       {"capabilities", ordered_json::object()},
                                       {"clientInfo", {{"name", "test"}, {"version", "1"}}}});
    // This notification gets no reply. Of the eleven input lines, this one, the client's response
    // with id 99 and the blank line go unanswered, which is why eight replies are expected.
    input += R"({"jsonrpc":"2.0","method":"notifications/initialized"})" "\n";
    input += "this is not json\n";
    // A string id is echoed back as a string.
    input += mcp_session::requestLine("p", "ping");
    input += R"([{"jsonrpc":"2.0","id":5,"method":"ping"}])" "\n";
    input += mcp_session::requestLine(6, "resources/list");
    // Two hundred opening and two hundred closing brackets make params an array nested two hundred
    // deep. It is refused as an invalid request, not as a parse error.
    input += R"({"jsonrpc":"2.0","id":7,"method":"ping","params":)" + std::string(200, '[') + std::string(200, ']') + "}\n";
    input += R"({"jsonrpc":"2.0","id":99,"result":{}})" "\n";  // a response of the client's
    // A blank line ending in CR LF is skipped without a reply.
    input += "\r\n";
    input += R"({"jsonrpc":"1.0","id":8,"method":"ping"})" "\n";
    input += R"({"jsonrpc":"2.0","id":9,"method":"ping"})";  // the last line has no line feed

    auto session = mcp_session::serve(env, input);
    EXPECT_EQ(session.run.status, 0);
    EXPECT_EQ(session.run.err, "");
    // ASSERT stops the test before the indexing below could run past the end of replies.
    ASSERT_EQ(session.replies.size(), 8u) << session.run.out;

    const auto& initialized = session.replies[0]["result"];
    EXPECT_EQ(session.replies[0]["id"], 1);
    EXPECT_EQ(initialized["protocolVersion"], "2025-03-26");
    EXPECT_EQ(initialized["serverInfo"]["name"], "quillmar");
    const std::string version = env.run({"version"}).out;
    // Compares against the version command's output minus its trailing newline.
    EXPECT_EQ(initialized["serverInfo"]["version"], version.substr(0, version.size() - 1));
    EXPECT_EQ(initialized["capabilities"], ordered_json::parse(R"({"tools":{"listChanged":false}})"));

    EXPECT_FALSE(session.replies[1].contains("id"));  // unknown, so left out
    EXPECT_EQ(errorCode(session.replies[1]), -32700);
    EXPECT_EQ(session.replies[2], ordered_json::parse(R"({"jsonrpc":"2.0","id":"p","result":{}})"));
    EXPECT_EQ(errorCode(session.replies[3]), -32600);  // batches are gone from the protocol
    EXPECT_EQ(session.replies[4]["id"], 6);
    EXPECT_EQ(errorCode(session.replies[4]), -32601);
    EXPECT_EQ(errorCode(session.replies[5]), -32600);  // nested 200 deep
    EXPECT_EQ(session.replies[6]["id"], 8);
    EXPECT_EQ(errorCode(session.replies[6]), -32600);
    EXPECT_EQ(session.replies[7]["id"], 9);
}

TEST(McpProtocol, RefusesAMessageOverTenMegabytesAndReadsOn) {
    e2e::TestEnv env;
    // Ten MiB of padding inside params, plus the envelope, puts this line over the limit. Its
    // reply carries no id, and the ping after it with id 2 is still answered.
    std::string huge = R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"pad":")" + std::string(10 * 1024 * 1024, 'x') + "\"}}\n";
    auto session = mcp_session::serve(env, huge + mcp_session::requestLine(2, "ping"));
    EXPECT_EQ(session.run.status, 0);
    ASSERT_EQ(session.replies.size(), 2u);
    EXPECT_FALSE(session.replies[0].contains("id"));
    EXPECT_EQ(errorCode(session.replies[0]), -32600);
    EXPECT_EQ(session.replies[0]["error"]["message"], "Message too large: the limit is 10 MB");
    EXPECT_EQ(session.replies[1]["id"], 2);
}

TEST(McpProtocol, OffersTheNewestProtocolVersionUnlessTheClientAsksForAnotherItSpeaks) {
    e2e::TestEnv env;
    // Each pair is a requested version and the expected one. The three handshake versions the
    // server speaks come back unchanged, while an older one and the stateless revision get the
    // newest handshake version.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"2025-11-25", "2025-11-25"}, {"2025-06-18", "2025-06-18"}, {"2025-03-26", "2025-03-26"},
        {"2024-11-05", "2025-11-25"}, {"2026-07-28", "2025-11-25"}};
    std::string input;
    // All five initialize requests go into one input, each with its index as id, and each is
    // answered on its own.
    for (size_t i = 0; i < cases.size(); ++i)
        input += mcp_session::requestLine(static_cast<int>(i), "initialize", {{"protocolVersion", cases[i].first}});
    auto session = mcp_session::serve(env, input);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(session.result(static_cast<int>(i))["protocolVersion"], cases[i].second) << cases[i].first;
}
