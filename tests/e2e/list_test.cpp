// `quillmar list` and the settings refresh every data command goes through.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "expected_output.h"
#include "harness.h"
#include "json_checks.h"

using e2e::FakeBackend;
using e2e::kRed;
using e2e::kReset;
using e2e::TestEnv;

namespace {

nlohmann::json threeApps() {
    return {{"acme/shop", e2e::app("acme", "shop", true)},
            {"acme/blog", e2e::app("acme", "blog")},
            {"acme/myproject42", e2e::app("acme", "myproject42")}};
}

// The notice that ends every text listing, pointing at the import page of the given backend; it is
// compared exactly, so it must match the program's output byte for byte.
std::string footer(const std::string& base) {
    return "\n\nIf you are missing a project you my need to reimport the settings.\n"
           "Visit " + base + "/user/cli-import-settings for more information.\n";
}

// Three projects, a global default and a repository whose root names another.
struct DefaultsInARepository {
    FakeBackend backend;
    TestEnv env;
    std::string repo;
    // The global default acme/myproject42 lives in the settings, and acme/shop in the repository
    // root's project file. acme/blog sits in a file one directory down, which the program does not
    // use.
    DefaultsInARepository() {
        backend.serveSettings(threeApps());
        env.writeSettings(backend.base(), nlohmann::json::object(), "acme/myproject42");
        repo = env.makeGitRepo("repo");
        env.writeFile(repo + "/.quillmar.json", "{\n  \"project\": \"acme/shop\"\n}\n");
        env.writeFile(repo + "/sub/.quillmar.json", "{\"project\": \"acme/blog\"}");
    }
};

struct FailedSettingsRequest {
    int status;
    std::string body, message;
};

// The message adds the body's msg field only when the body is JSON, as in the 403 case; HTML and
// empty bodies give the bare status.
std::vector<FailedSettingsRequest> failedSettingsRequests() {
    return {{403, R"({"msg":"Token expired"})", "The settings request failed with status code 403: Token expired"},
            {500, "<html>oops</html>", "The settings request failed with status code 500"},
            {502, "", "The settings request failed with status code 502"}};
}

TEST(List, MarksGlobalAndRepositoryDefaults) {
    DefaultsInARepository fixture;
    FakeBackend& backend = fixture.backend;
    TestEnv& env = fixture.env;
    const std::string& repo = fixture.repo;

    auto r = env.runIn(repo, {"list"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Projects are listed in name order, each default marked after its name.
    EXPECT_EQ(r.out,
              "You currently have the following 3 project(s) configured:\n"
              "  - acme/blog\n"
              "  - acme/myproject42 (global default)\n"
              "  - acme/shop (repository default)\n" +
                  footer(backend.base()));

    // Only the project file at the git root counts; colours make marked entries bold.
    env.env["NO_COLOR"] = "";
    auto sub = env.runIn(repo + "/sub", {"list"});
    EXPECT_NE(sub.out.find("  - acme/blog\n"), std::string::npos);
    // From the subdirectory the root file still names acme/shop, and the sub file's acme/blog
    // stays unmarked.
    EXPECT_NE(sub.out.find("  - \x1b[1macme/shop (repository default)\x1b[0m\n"), std::string::npos);

    // Outside the repository, no repository default.
    auto outside = env.run({"list"});
    EXPECT_NE(outside.out.find("  - acme/shop\n"), std::string::npos);

    // Every load refreshes with one settings request carrying only the bearer token.
    auto requests = backend.requestsTo("/apps/api/cli-settings");
    // Three runs give three POSTs: no run reuses the stored project list without asking the
    // backend.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].headers.at("authorization"), "Bearer test-token");
    // Besides the bearer token, the accept, user-agent and content-type headers must be absent
    // altogether.
    EXPECT_EQ(requests[0].headers.count("accept"), 0u);
    EXPECT_EQ(requests[0].headers.count("user-agent"), 0u);
    EXPECT_EQ(requests[0].headers.count("content-type"), 0u);
}

TEST(List, BothMarkersAndEmptyProjectMap) {
    FakeBackend backend;
    backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}});
    TestEnv env;
    env.writeSettings(backend.base(), nlohmann::json::object(), "acme/shop");
    std::string repo = env.makeGitRepo("repo");
    env.writeFile(repo + "/.quillmar.json", R"({"project":"acme/shop"})");
    auto r = env.runIn(repo, {"list"});
    // A project that is both defaults gets both markers in one parenthesis, global first.
    EXPECT_EQ(r.out, "You currently have the following 1 project(s) configured:\n"
                     "  - acme/shop (global default, repository default)\n" + footer(backend.base()));

    FakeBackend empty;
    empty.serveSettings(nlohmann::json::object());
    // Rewriting the settings to point at the empty backend switches this same environment to zero
    // projects; the footer still follows.
    env.writeSettings(empty.base(), nlohmann::json::object());
    auto none = env.run({"list"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "You currently have the following 0 project(s) configured:\n" + footer(empty.base()));
}

TEST(List, SettingsFailures) {
    FakeBackend backend;
    backend.onJSON("POST", "/apps/api/cli-settings", 401, R"({"error":"Invalid token"})");
    TestEnv env;
    env.writeSettings(backend.base(), nlohmann::json::object());
    auto rejected = env.run({"list"});
    // A rejected settings request exits 10, prints the import instructions on standard output and
    // prints the red error line on standard error.
    EXPECT_EQ(rejected.status, 10);
    EXPECT_EQ(rejected.out,
              "You must import profiling settings before listing projects.\n"
              "Visit " + backend.base() + "/user/cli-import-settings to continue\n"
              "Follow the instructions on the webpage to import your settings.\n");
    EXPECT_EQ(rejected.err,
              "\n" + kRed + "Error: The settings request failed with status code 401: Invalid token" + kReset + "\n");

    // An empty token fails before any request.
    env.writeFile(env.settingsDir + "/settings.json", R"({"token":"","endpoint":")" + backend.base() + R"("})");
    auto noToken = env.run({"list"});
    EXPECT_EQ(noToken.status, 10);
    EXPECT_NE(noToken.err.find("Error: No valid token found in settings, please re-import settings"), std::string::npos);
    // Still one request, the one from the 401 run, because the empty token is rejected before any
    // request is sent.
    EXPECT_EQ(backend.requests().size(), 1u);

    // A malformed settings file is reported, not a crash.
    env.writeFile(env.settingsDir + "/settings.json", "{not json");
    auto malformed = env.run({"list"});
    EXPECT_EQ(malformed.status, 10);
    EXPECT_NE(malformed.err.find("Error: "), std::string::npos);

    // Nothing listens: the transport error names the method and the quoted URL.
    env.writeSettings("http://127.0.0.1:9", nlohmann::json::object());
    auto refused = env.run({"list"});
    EXPECT_EQ(refused.status, 10);
    // The quoted URL is the endpoint from the settings plus the settings path.
    EXPECT_NE(refused.err.find("\"http://127.0.0.1:9/apps/api/cli-settings\""), std::string::npos) << refused.err;
}

TEST(List, MessageBodiesOfFailedSettingsRequests) {
    for (const auto& c : failedSettingsRequests()) {
        FakeBackend backend;
        backend.onJSON("POST", "/apps/api/cli-settings", c.status, c.body);
        TestEnv env;
        env.writeSettings(backend.base(), nlohmann::json::object());
        auto r = env.run({"list"});
        EXPECT_EQ(r.status, 10);
        // Matching up to kReset pins the message's end, so extra text after it fails the test.
        EXPECT_NE(r.err.find("Error: " + c.message + kReset), std::string::npos) << r.err;
    }
}

TEST(List, JsonMarksTheDefaultsWithoutStyling) {
    DefaultsInARepository fixture;
    fixture.env.env["NO_COLOR"] = "";  // colours on: the document must stay free of escapes
    // Run from the repository root so the repository default appears; each project carries both
    // markers as booleans.
    auto doc = e2e::jsonOutput(fixture.env.runIn(fixture.repo, {"list", "--json"}));
    EXPECT_EQ(doc, nlohmann::ordered_json::parse(R"({"projects": [
        {"project": "acme/blog", "globalDefault": false, "repositoryDefault": false},
        {"project": "acme/myproject42", "globalDefault": true, "repositoryDefault": false},
        {"project": "acme/shop", "globalDefault": false, "repositoryDefault": true}],
        "importSettingsUrl": ")" + fixture.backend.base() + R"(/user/cli-import-settings"})"));

    FakeBackend empty;
    empty.serveSettings(nlohmann::json::object());
    fixture.env.writeSettings(empty.base(), nlohmann::json::object());
    // An empty project map gives an empty array, not a missing key or a null.
    EXPECT_EQ(e2e::jsonOutput(fixture.env.run({"list", "--json"}))["projects"], nlohmann::ordered_json::array());
}

TEST(List, JsonSettingsFailureIsTheErrorObjectWithoutTheNotice) {
    for (const auto& c : failedSettingsRequests()) {
        FakeBackend backend;
        backend.onJSON("POST", "/apps/api/cli-settings", c.status, c.body);
        TestEnv env;
        env.writeSettings(backend.base(), nlohmann::json::object());
        // Unlike text mode, the JSON failure leaves standard output empty: the import notice is
        // left out and only the error object is printed.
        e2e::expectJsonError(env.run({"list", "--json"}), 10, c.message);
    }
}

}  // namespace
