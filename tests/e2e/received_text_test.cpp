// Text received from the backend never drives the terminal, and endpoints
// are never printed with their credentials.
#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>

#include "harness.h"
#include "trace_fixture.h"

using e2e::FakeBackend;
using e2e::TestEnv;

namespace {

// A title change, a screen clear, a forged hyperlink, a carriage-return
// overwrite, an 8-bit CSI (U+009B), DEL and a bell.
const std::string kHostile =
    "A\x1b]0;PWNED\x07\x1b[2J\x1b]8;;http://evil.test\x1b\\click\x1b]8;;\x1b\\\rX\xc2\x9b" "31m\x7f" "Z";

// What is left of the output once the program's own styling and hyperlinks
// to the backend are taken out: it must hold no control character but line
// feed and tab.
bool hasStrayControls(const std::string& text, const std::string& base) {
    static const std::regex own("\x1b\\[(0|1|2|31|32)m|\x1b\\]8;;\x1b\\\\");
    std::string rest = std::regex_replace(text, own, "");
    for (size_t at; (at = rest.find("\x1b]8;;" + base)) != std::string::npos;) {
        const size_t end = rest.find("\x1b\\", at);
        if (end == std::string::npos) return true;
        rest.erase(at, end + 2 - at);
    }
    for (size_t i = 0; i < rest.size(); ++i) {
        const auto c = static_cast<unsigned char>(rest[i]);
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) return true;
        if (c == 0xc2 && i + 1 < rest.size() && static_cast<unsigned char>(rest[i + 1]) <= 0x9f &&
            static_cast<unsigned char>(rest[i + 1]) >= 0x80)
            return true;
    }
    return false;
}

struct Bed {
    FakeBackend backend;
    TestEnv env;
    Bed() {
        backend.serveSettings({{"acme/shop", e2e::app("acme", "shop", true)}, {"acme/" + kHostile, e2e::app("acme", kHostile)}});
        env.writeSettings(backend.base(), nlohmann::json::object(), "acme/shop");
        env.env.erase("NO_COLOR");  // the program's own styling stays on
        env.env["TERM"] = "xterm";
    }
};

TEST(ReceivedText, NeverReachesTheTerminalWithItsControls) {
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::function<void(FakeBackend&)> serve;
    };
    const Case cases[] = {
        {"project names", {"list"}, [](FakeBackend&) {}},
        {"issue list",
         {"error", "list", "acme/shop"},
         [](FakeBackend& backend) {
             nlohmann::json issue = {{"id", "err-" + kHostile}, {"issueType", "error"}, {"exceptionType", kHostile},
                                     {"type", kHostile},        {"message", kHostile},  {"source", kHostile},
                                     {"occurrences", 1},        {"status", "open"}};
             nlohmann::json answer = {{"issues", {issue}},
                                      {"criteria", {{"environment", kHostile}, {"service", kHostile}, {"status", "open"}}},
                                      {"pagination", {{"page", 1}, {"totalPages", 1}, {"totalItems", 1}}}};
             backend.onJSON("GET", "/apps/api/acme/shop/issues", 200, answer.dump());
         }},
        {"trace show",
         {"trace", "show", "abc123"},
         [](FakeBackend& backend) {
             auto body = trace_fixture::traceBody();
             body["trace"]["transaction"] = kHostile;
             body["trace"]["markdown"] = "# " + kHostile + "\n## Summary\n\n" + kHostile + "\n";
             body["trace"]["layers"][kHostile] = 3;
             body["trace"]["bottlenecks"][1]["description"] = kHostile;
             body["trace"]["bottlenecks"][1]["label"] = kHostile;
             trace_fixture::serveTrace(backend, body);
         }},
        {"trace span",
         {"trace", "span", "abc123", "sp-1"},
         [](FakeBackend& backend) {
             auto body = trace_fixture::traceBody();
             body["trace"]["spans"][0]["summary"] = kHostile;
             body["trace"]["spans"][0]["annotations"]["db"] = kHostile;
             body["trace"]["spans"][0]["stack"][0]["function"] = kHostile;
             backend.onJSON("GET", "/apps/api/acme/shop/trace/abc123/span/sp-1", 200,
                            nlohmann::json{{"span", body["trace"]["spans"][0]}}.dump());
             trace_fixture::serveTrace(backend, body, R"(/apps/api/acme/shop/cli-traces/.*)");
         }},
        {"error answer body",
         {"event", "create", "acme/shop", "release", "v1"},
         [](FakeBackend& backend) {
             backend.on("POST", "/apps/api/acme/shop/events", [](const httplib::Request&, httplib::Response& res) {
                 res.status = 500;
                 res.set_content("<html>" + kHostile + "</html>", "text/html");
             });
         }},
        {"error message",
         {"event", "create", "acme/shop", "release", "v1"},
         [](FakeBackend& backend) {
             backend.onJSON("POST", "/apps/api/acme/shop/events", 422,
                            nlohmann::json{{"msg", kHostile}}.dump());
         }},
    };
    for (const auto& c : cases) {
        Bed bed;
        c.serve(bed.backend);
        auto r = bed.env.run(c.args);
        EXPECT_FALSE(hasStrayControls(r.out, bed.backend.base())) << c.name << "\n" << r.out;
        EXPECT_FALSE(hasStrayControls(r.err, bed.backend.base())) << c.name << "\n" << r.err;
        EXPECT_NE((r.out + r.err).find("A\xEF\xBF\xBD]0;PWNED"), std::string::npos) << c.name << "\n" << r.out << r.err;
    }
}

TEST(ReceivedText, CarriageReturnsBeforeLineFeedsAreDropped) {
    Bed bed;
    bed.env.env["NO_COLOR"] = "1";
    bed.backend.onJSON("POST", "/apps/api/acme/shop/events", 422,
                       nlohmann::json{{"msg", "first\r\nsecond\rthird\ttab"}}.dump());
    auto r = bed.env.run({"event", "create", "acme/shop", "release", "v1"});
    EXPECT_EQ(r.err, "\n\x1b[31mError: 'Create Event' request failed\nServer Response [422]: first\nsecond\xEF\xBF\xBDthird\ttab\x1b[0m\n");
}

TEST(ReceivedText, EndpointCredentialsAreNeverPrinted) {
    TestEnv env;
    env.writeSettings("http://user:SECRET@127.0.0.1:9", nlohmann::json::object());
    for (auto args : std::vector<std::vector<std::string>>{
             {"list"}, {"tracepoint", "create", "acme/shop", "t"}, {"event", "create", "acme/shop", "release", "v1"}, {"run", "true"}}) {
        auto r = env.run(args);
        EXPECT_EQ((r.out + r.err).find("SECRET"), std::string::npos) << args[0] << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("http://***@127.0.0.1:9/user/cli-import-settings"), std::string::npos)
            << args[0] << "\n" << r.out;
    }
}

}  // namespace
