// What leaves the process: every id stays one path segment, answers have a
// size limit, the token is sent whole or not at all, and ".local" endpoints
// bypass proxies.
#include <gtest/gtest.h>
#include <httplib.h>

#include "harness.h"
#include "trace_fixture.h"

using e2e::FakeBackend;
using e2e::TestEnv;

namespace {

struct PathShop {
    FakeBackend backend;
    TestEnv env;
    PathShop() {
        backend.serveSettings({{"acme/shop", e2e::app("acme", "shop", true)}, {"../.", e2e::app("..", ".")}});
        env.writeSettings(backend.base(), nlohmann::json::object(), "acme/shop");
    }
    // Paths of the requests after the settings request.
    std::vector<std::string> dataPaths() const {
        std::vector<std::string> paths;
        for (const auto& request : backend.requests())
            if (request.path != "/apps/api/cli-settings") paths.push_back(request.path);
        return paths;
    }
};

TEST(RequestPath, DotSegmentIdsStayOneSegment) {
    struct Case {
        std::vector<std::string> args;
        std::string path;
    };
    const Case cases[] = {
        {{"trace", "show", ".."}, "/apps/api/acme/shop/cli-traces/%2E%2E"},
        {{"trace", "span", "t", ".."}, "/apps/api/acme/shop/trace/t/span/%2E%2E"},
        {{"trace", "call", "..", "."}, "/apps/api/acme/shop/trace/%2E%2E/call/%2E"},
        {{"incident", "show", "acme/shop", "."}, "/apps/api/acme/shop/incidents/%2E"},
        {{"error", "show", "acme/shop", ".."}, "/apps/api/acme/shop/issues/%2E%2E"},
        {{"observation", "show", "acme/shop", ".."}, "/apps/api/acme/shop/observations/%2E%2E"},
        {{"transaction", "../.", "42"}, "/apps/api/%2E%2E/%2E/transaction/42"},
        // Dots inside a longer segment are ordinary characters.
        {{"trace", "show", "a..b"}, "/apps/api/acme/shop/cli-traces/a..b"},
    };
    for (const auto& c : cases) {
        PathShop shop;
        trace_fixture::serveTrace(shop.backend, trace_fixture::traceBody("abc123", false), R"(/apps/api/acme/shop/cli-traces/.*)");
        auto r = shop.env.run(c.args);
        auto paths = shop.dataPaths();
        ASSERT_FALSE(paths.empty()) << c.args[0] << " " << c.args.back() << "\n" << r.out << r.err;
        // The last request is the one that names the id (trace span and call
        // fetch the trace first).
        EXPECT_EQ(paths.back(), c.path) << c.args[0] << " " << c.args.back();
    }
}

TEST(RequestPath, AnswersBeyondTheSizeLimitFail) {
    PathShop shop;
    // An answer that claims more than the limit, and one that streams past it
    // without saying how long it is.
    shop.backend.on("GET", "/apps/api/acme/shop/cli-traces/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(268435457, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
            return sink.write("{", 1);
        });
    });
    shop.backend.on("GET", "/apps/api/acme/shop/cli-traces/endless",
                    [](const httplib::Request&, httplib::Response& res) {
                        res.set_chunked_content_provider("application/json", [](size_t, httplib::DataSink& sink) {
                            static const std::string chunk(1 << 20, ' ');
                            return sink.write(chunk.data(), chunk.size());
                        });
                    });
    for (const std::string id : {"big", "endless"}) {
        auto r = shop.env.run({"trace", "show", id});
        EXPECT_EQ(r.status, 10) << id;
        EXPECT_NE(r.err.find("Error: Get \"" + shop.backend.base() + "/apps/api/acme/shop/cli-traces/" + id + "?"),
                  std::string::npos)
            << id << ": " << r.err;
        EXPECT_NE(r.err.find("\": the answer is larger than the limit of 256 MB"), std::string::npos)
            << id << ": " << r.err;
    }
}

TEST(RequestPath, TokensWithControlCharactersAreRefused) {
    for (const std::string& token : {std::string("test\0token", 10), std::string("test\x1btoken"), std::string("a\rb")}) {
        PathShop shop;
        shop.env.writeFile(shop.env.settingsDir + "/settings.json",
                           nlohmann::json{{"token", token}, {"endpoint", shop.backend.base()}}.dump());
        auto r = shop.env.run({"project", "acme/shop"});
        EXPECT_EQ(r.status, 10);
        EXPECT_NE(r.err.find("invalid value for header Authorization"), std::string::npos) << r.err;
        EXPECT_TRUE(shop.backend.requests().empty());
    }
}

TEST(RequestPath, EndpointsNamingLocalBypassTheProxy) {
    FakeBackend proxy;
    proxy.onJSON("POST", R"(.*)", 502, "{}");
    PathShop shop;
    shop.env.env["http_proxy"] = proxy.base();
    shop.env.env["HTTP_PROXY"] = proxy.base();
    // ".local" in the path of the base, not in its host.
    shop.backend.on("POST", "/svc.local/apps/api/cli-settings", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"token":"test-token","apps":{}})", "application/json");
    });
    shop.env.writeSettings(shop.backend.base() + "/svc.local", nlohmann::json::object());
    auto local = shop.env.run({"list"});
    EXPECT_EQ(local.status, 0) << local.err;
    EXPECT_TRUE(proxy.requests().empty());
    EXPECT_EQ(shop.backend.requestsTo("/svc.local/apps/api/cli-settings").size(), 1u);

    // Any other base goes through the proxy.
    shop.env.writeSettings(shop.backend.base() + "/svc", nlohmann::json::object());
    auto proxied = shop.env.run({"list"});
    EXPECT_EQ(proxied.status, 10);
    EXPECT_EQ(proxy.requests().size(), 1u);
}

}  // namespace
