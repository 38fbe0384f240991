// `quillmar event create`: the request it sends, what it prints, and how it
// fails.
#include <gtest/gtest.h>
#include <httplib.h>

#include "expected_output.h"
#include "harness.h"
#include "json_checks.h"

using e2e::FakeBackend;
using e2e::errorLine;
using e2e::TestEnv;

namespace {

// The create endpoint for acme/myproject42, where the fake backend answers and records requests.
const std::string kCreatePath = "/apps/api/acme/myproject42/events";
// A created event whose environment and service need escaping in its link.
const std::string kCreatedEventAnswer = R"({"id":17,"name":"myproject42","service":"api gateway","environment":"prod&eu"})";

// A fake backend whose served settings list two projects, and an environment whose settings point
// at that backend. Each case builds a fresh bed, so handlers and recorded requests never carry
// over between cases.
struct EventCreateBed {
    FakeBackend backend;
    TestEnv env;
    EventCreateBed() {
        backend.serveSettings({{"acme/myproject42", e2e::app("acme", "myproject42")},
                               {"acme/shop", e2e::app("acme", "shop")}});
        // The written settings name the fake backend's base URL, so later requests reach it.
        env.writeSettings(backend.base(), nlohmann::json::object());
    }
};

// The link is built from the backend base and the answer's id, environment and service, not from
// the request's values. '&' becomes %26 and a space becomes '+'. The body uses the defaults: an
// empty description, environment "production", 90 compare minutes and null options.
TEST(EventCreate, SendsTheEventAndLinksToIt) {
    EventCreateBed bed;
    bed.backend.onJSON("POST", kCreatePath, 201, kCreatedEventAnswer);

    auto r = bed.env.run({"event", "create", "acme/myproject42", "release", "Deployed v1.7.5"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[OK] Event created\nGo to " + bed.backend.base() +
                         "/o/myproject42/issues/release?error=17&env=prod%26eu&s=api+gateway\n");
    auto sent = bed.backend.requestsTo(kCreatePath);
    // Exactly one POST: a successful create is never repeated.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].headers.at("content-type"), "application/json");
    // The bearer token is the one the backend's settings hand out.
    EXPECT_EQ(sent[0].headers.at("authorization"), "Bearer test-token");
    // The serialized body has a fixed key order, so it is compared as a string.
    EXPECT_EQ(sent[0].body, R"({"name":"Deployed v1.7.5","description":"","type":"release","environment":"production",)"
                            R"("service":"","compareAfterMinutes":90,"options":null})");
}

// With --json, the output is the created event's own members plus a url member holding the same
// encoded link as the text view.
TEST(EventCreate, JsonCarriesTheCreatedEventAndItsLink) {
    EventCreateBed bed;
    bed.backend.onJSON("POST", kCreatePath, 201, kCreatedEventAnswer);
    nlohmann::json doc =
        e2e::jsonOutput(bed.env.run({"event", "create", "acme/myproject42", "release", "Deployed v1.7.5", "--json"}));
    EXPECT_EQ(doc, nlohmann::json({{"id", 17},
                                   {"name", "myproject42"},
                                   {"service", "api gateway"},
                                   {"environment", "prod&eu"},
                                   {"url", bed.backend.base() +
                                               "/o/myproject42/issues/release?error=17&env=prod%26eu&s=api+gateway"}}));
    EXPECT_EQ(bed.backend.requestsTo(kCreatePath).size(), 1u);
}

// The import hints of the text view are left out: standard output stays empty.
TEST(EventCreate, JsonFailuresCarryNoImportHints) {
    // Three failures with their exit codes: a project name whose case does not match (12), no
    // settings file (10), and a server rejection (1).
    EventCreateBed bed;
    e2e::expectJsonError(bed.env.run({"event", "create", "Acme/MyProject42", "release", "v2", "--json"}), 12,
                         "Failed to fetch project settings");
    // A bare environment has no settings written at all.
    TestEnv bare;
    e2e::expectJsonError(bare.run({"event", "create", "acme/shop", "release", "v2", "--json"}), 10,
                         "Cannot find settings file");
    // The handler is registered only now, since the first two runs failed before sending anything.
    bed.backend.onJSON("POST", kCreatePath, 422, R"({"msg":"Title is too long"})");
    e2e::expectJsonError(bed.env.run({"event", "create", "acme/myproject42", "release", "v2", "--json"}), 1,
                         "'Create Event' request failed\nServer Response [422]: Title is too long");
}

// Case one: a fourth positional becomes the description. Case two: -d wins, so the extra
// positional "dropped" is not used. Case three: an empty --description= falls back to the
// positional "fourth", "0x10" parses as hexadecimal 16, and the type "any text" is sent as given.
TEST(EventCreate, FlagsAndDescriptionArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string body;
    } cases[] = {
        {{"acme/myproject42", "marker", "Flush", "from argument"},
         R"({"name":"Flush","description":"from argument","type":"marker","environment":"production",)"
         R"("service":"","compareAfterMinutes":90,"options":null})"},
        {{"-d", "from flag", "-m", "15", "-e", "staging", "-s", "web", "acme/myproject42", "down", "Outage",
          "dropped"},
         R"({"name":"Outage","description":"from flag","type":"down","environment":"staging",)"
         R"("service":"web","compareAfterMinutes":15,"options":null})"},
        {{"--compareAfterMinutes=0x10", "--description=", "acme/myproject42", "any text", "T", "fourth"},
         R"({"name":"T","description":"fourth","type":"any text","environment":"production",)"
         R"("service":"","compareAfterMinutes":16,"options":null})"},
    };
    for (const auto& c : cases) {
        EventCreateBed bed;
        // A 200 with a minimal body counts as success, just as 201 does.
        bed.backend.onJSON("POST", kCreatePath, 200, R"({"id":1,"name":"myproject42"})");
        std::vector<std::string> args{"event", "create"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = bed.env.run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        auto sent = bed.backend.requestsTo(kCreatePath);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].body, c.body);
    }
}

// No failed answer ever prints a success line; each exits 1 with empty stdout. Non-2xx answers
// give "request failed" with the status, and the 500 case shows the raw body even though it looks
// like an event. 2xx answers that are not JSON, or whose id is a string, are reported as invalid
// JSON along with the raw body.
TEST(EventCreate, FailedAnswersAreNeverReportedAsCreated) {
    struct Case {
        int status;
        std::string body;
        std::string message;
    } cases[] = {
        {422, R"({"msg":"Title is too long"})", "'Create Event' request failed\nServer Response [422]: Title is too long"},
        // The error line is trimmed, so an empty msg leaves no trailing blank.
        {403, R"({})", "'Create Event' request failed\nServer Response [403]:"},
        {400, "<html>bad</html>", "'Create Event' request failed\nServer Error [400]: <html>bad</html>"},
        // A server error whose body looks like a created event is still a failure.
        {500, R"({"id":5,"name":"myproject42"})",
         "'Create Event' request failed\nServer Error [500]: {\"id\":5,\"name\":\"myproject42\"}"},
        {503, R"({"msg":"maintenance"})", "'Create Event' request failed\nServer Response [503]: maintenance"},
        {200, "not json", "Invalid JSON returned from 'Create Event' endpoint: not json"},
        {201, R"({"id":"17"})", "Invalid JSON returned from 'Create Event' endpoint: {\"id\":\"17\"}"},
    };
    for (const auto& c : cases) {
        EventCreateBed bed;
        bed.backend.onJSON("POST", kCreatePath, c.status, c.body);
        auto r = bed.env.run({"event", "create", "acme/myproject42", "release", "v2"});
        EXPECT_EQ(r.status, 1) << c.status;
        EXPECT_EQ(r.out, "") << c.status;
        // errorLine builds the formatted stderr text expected for the message.
        EXPECT_EQ(r.err, errorLine(c.message)) << c.status;
    }
}

// The settings refresh succeeds, but its endpoint is port 1 on the loopback address, so the create
// request fails in transport rather than with an HTTP status.
TEST(EventCreate, TransportFailure) {
    FakeBackend backend;
    // The refreshed settings point the create request at a port nobody listens on.
    backend.on("POST", "/apps/api/cli-settings", [](const httplib::Request&, httplib::Response& res) {
        nlohmann::json answer = {{"token", "test-token"},
                                 {"apps", {{"acme/shop", e2e::app("acme", "shop")}}},
                                 {"endpoint", "http://127.0.0.1:1"}};
        res.set_content(answer.dump(), "application/json");
    });
    TestEnv env;
    // The written settings reach the fake backend only for the refresh; the refreshed endpoint
    // replaces it.
    env.writeSettings(backend.base(), nlohmann::json::object());
    auto r = env.run({"event", "create", "acme/shop", "release", "v2"});
    EXPECT_EQ(r.status, 1);
    // rfind at position 0 tests for a prefix; the transport's own message follows and is not
    // compared. The prefix starts with a newline and the red ANSI colour escape.
    EXPECT_EQ(r.err.rfind("\n\x1b[31mError: Error sending Create Event Request ", 0), 0u) << r.err;
}

// Project lookup is case-sensitive. The failure lists the configured projects and an import hint
// built on the backend base URL, and no create request is sent.
TEST(EventCreate, ProjectMustMatchASettingsKeyExactly) {
    EventCreateBed bed;
    auto r = bed.env.run({"event", "create", "Acme/MyProject42", "release", "v2"});
    EXPECT_EQ(r.status, 12);
    EXPECT_EQ(r.out, "Your profiling settings do not contain a project with name 'Acme/MyProject42'.\n"
                     "You currently have the following 2 project(s) configured:\n"
                     "  - acme/myproject42\n"
                     "  - acme/shop\n"
                     "\n\n"
                     "If you are missing a project you may need to reimport the settings.\n"
                     "Visit " + bed.backend.base() + "/user/cli-import-settings for more information.\n");
    EXPECT_EQ(r.err, errorLine("Failed to fetch project settings"));
    EXPECT_TRUE(bed.backend.requestsTo(kCreatePath).empty());
}

// Without settings there is no backend to link to, so the notice gives a fixed site address and
// exits 10.
TEST(EventCreate, MissingSettingsPrintTheImportNotice) {
    TestEnv env;
    auto r = env.run({"event", "create", "acme/shop", "release", "v2"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.out, "You must import profiling settings before creating events.\n"
                     "Visit https://app.quillmar.io/user/cli-import-settings to continue.\n"
                     "Follow the instructions on the webpage to import your settings.\n");
    EXPECT_NE(r.err.find("Error: "), std::string::npos);
}

// Three positionals are too few and five are too many. Both exit 1 with usage text on stderr
// before any settings are read.
TEST(EventCreate, ArgumentCountIsCheckedFirst) {
    TestEnv env;  // no settings: a count error must come before the settings notice
    for (std::vector<std::string> args : {std::vector<std::string>{"event", "create", "acme/shop", "release"},
                                          {"event", "create", "a", "b", "c", "d", "e"}}) {
        auto r = env.run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("USAGE"), std::string::npos) << r.err;
    }
}

}  // namespace
