/*
 * Tests the sandbox's settings endpoint through a loopback server, and the loading of its state
 * file. The demo token gets the sample projects and its request is recorded. Any other
 * Authorization value gets a 401 with a fixed body. WorldState::open treats a missing file as an
 * empty world and refuses malformed files with a single reason.
 */
#include "sandbox.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "backend/http_client.h"
#include "loopback_server.h"
#include "util/files.h"
#include "world_state.h"

using namespace quillmar::backend;

namespace quillmar::sandbox {
namespace {

class SandboxTest : public ::testing::Test {
protected:
    // server_ is declared before sandbox_, so it exists when the sandbox is built on it. The
    // server starts only after both are ready. No pinned clock is given here.
    SandboxTest() : sandbox_(server_.server(), {"demo-token", server_.baseUrl()}) { server_.start(); }

    // Sends a bodiless POST whose only header is the given Authorization value.
    Result<http::Response> fetchSettings(const std::string& authorization) {
        return http::perform(
            {"POST", server_.baseUrl() + "/apps/api/cli-settings", {{"Authorization", authorization}}, std::nullopt});
    }

    LoopbackServer server_;
    Sandbox sandbox_;
};

TEST_F(SandboxTest, SettingsRequestWithTheDemoTokenListsTheSampleProjects) {
    auto response = fetchSettings("Bearer demo-token");
    ASSERT_TRUE(response.ok()) << response.errorText();
    ASSERT_EQ(response->status, 200);

    auto settings = nlohmann::json::parse(response->body);
    EXPECT_EQ(settings["token"], "demo-token");
    EXPECT_EQ(settings["endpoint"], server_.baseUrl());
    ASSERT_EQ(settings["apps"].size(), 3u);
    // Projects are keyed by "organization/name".
    const auto& shop = settings["apps"]["acme/shop"];
    EXPECT_EQ(shop["organization"], "acme");
    EXPECT_EQ(shop["name"], "shop");
    EXPECT_EQ(shop["availableHosts"][0], "shop.acme.test");
    EXPECT_FALSE(shop["signature"].get<std::string>().empty());
    EXPECT_EQ(shop["hasAiAgentsFeature"], true);
    // For a project without the feature, the flag is left out entirely rather than sent as false.
    EXPECT_FALSE(settings["apps"]["acme/myproject42"].contains("hasAiAgentsFeature"));

    // The recorder holds exactly the one settings request, with its path and Authorization header
    // as sent.
    auto requests = sandbox_.recorder().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/apps/api/cli-settings");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer demo-token");
}

TEST_F(SandboxTest, SettingsRequestWithAnotherTokenIsRefused) {
    // A wrong token, a token without the "Bearer " prefix, and an empty value are all refused the
    // same way.
    for (const char* authorization : {"Bearer wrong", "demo-token", ""}) {
        auto response = fetchSettings(authorization);
        ASSERT_TRUE(response.ok()) << response.errorText();
        EXPECT_EQ(response->status, 401) << authorization;
        EXPECT_EQ(response->body, "{\"error\":\"Invalid token\"}");
    }
}

// A state file that is not the sandbox's own is refused with the reason, never
// half read; a missing one is an empty world.
TEST(SandboxState, OnlyItsOwnStateFileIsRead) {
    // The process ID keeps the path apart from other test runs. The file is removed first, so the
    // first open really meets a missing file.
    const std::string path = ::testing::TempDir() + "sandbox-state-test-" + std::to_string(::getpid()) + ".json";
    std::string error;
    std::remove(path.c_str());
    auto missing = WorldState::open(path, error);
    ASSERT_TRUE(missing.has_value()) << error;
    EXPECT_TRUE(missing->tracepoints("acme/shop").empty());

    // The texts are an empty file, a truncated object, an array, and two objects whose entries do
    // not fit the expected form. Each one must be refused with the same message and no partial
    // world.
    for (const char* text : {"", "{", "[]", "{\"tracepoints\":[],\"events\":[{\"id\":\"x\"}]}",
                             "{\"tracepoints\":[{\"id\":3200,\"project\":\"acme/shop\",\"transaction_id\":311,"
                             "\"environment\":\"production\",\"duration_minutes\":60,\"enable_callgraph\":false,"
                             "\"created_at\":\"yesterday\"}],\"events\":[]}"}) {
        // The file is written with owner-only permissions before each attempt.
        ASSERT_TRUE(writeFileAtomic(path, text, 0600).ok());
        // Cleared so each message checked comes from this open call alone.
        error.clear();
        EXPECT_FALSE(WorldState::open(path, error).has_value()) << text;
        EXPECT_EQ(error, "not a sandbox state file") << text;
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace quillmar::sandbox
