#pragma once
// Driving `quillmar mcp` with a whole input at once: the requests, one per
// line, and every line of standard output read back as a message.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness.h"

namespace mcp_session {

using nlohmann::ordered_json;

inline std::string requestLine(const ordered_json& id, const std::string& method,
                               const ordered_json& params = ordered_json()) {
    ordered_json message = {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
    if (!params.is_null()) message["params"] = params;
    return message.dump() + "\n";
}

inline std::string callLine(int id, const std::string& tool, const ordered_json& arguments = ordered_json::object()) {
    return requestLine(id, "tools/call", {{"name", tool}, {"arguments", arguments}});
}

struct Session {
    e2e::RunResult run;
    std::vector<ordered_json> replies;  // in the order written

    // The reply with this id; a test failure and null when there is none.
    ordered_json reply(const ordered_json& id) const {
        for (const auto& message : replies)
            if (message.value("id", ordered_json()) == id) return message;
        ADD_FAILURE() << "no reply with id " << id.dump() << " in:\n" << run.out;
        return nullptr;
    }
    ordered_json result(const ordered_json& id) const { return reply(id).value("result", ordered_json()); }
};

// Every line of standard output must be one JSON-RPC message.
inline Session serve(const e2e::TestEnv& env, const std::string& input) {
    Session session;
    session.run = env.run({"mcp"}, input);
    std::istringstream lines(session.run.out);
    std::string line;
    while (std::getline(lines, line)) {
        ordered_json message = ordered_json::parse(line, nullptr, false);
        EXPECT_TRUE(message.is_object() && message.value("jsonrpc", "") == "2.0") << "not a message: " << line;
        session.replies.push_back(message);
    }
    EXPECT_TRUE(session.run.out.empty() || session.run.out.back() == '\n');
    return session;
}

}  // namespace mcp_session
