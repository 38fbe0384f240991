/*
 * Runs the HTTP client against a local test server whose recorder keeps each request it receives.
 * The tests check the exact headers sent, bodies in both directions, connection reuse, redirect
 * handling, proxy selection from the environment, and the wording of transport and validation
 * errors. The fixture registers its routes and starts the server before each test. Tests outside
 * the fixture need no running server, or only briefly use one to find a free port.
 */
#include "backend/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "backend/curl_loader.h"
#include "loopback_server.h"
#include "request_recorder.h"

using namespace quillmar::backend;

namespace quillmar::backend::http {
namespace {

using sandbox::LoopbackServer;
using sandbox::RecordedRequest;
using sandbox::RequestRecorder;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Header names are lowercased and sorted so that the comparison ignores case and order.
std::vector<std::string> headerNames(const RecordedRequest& request) {
    std::vector<std::string> names;
    for (const auto& header : request.headers) names.push_back(lower(header.first));
    std::sort(names.begin(), names.end());
    return names;
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // A null value unsets the variable. The destructor restores the earlier value, or unsets the
    // variable if there was none.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (previous_) {
            setenv(name_.c_str(), previous_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::optional<std::string> previous_;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp stops the test before any request is made.
        ASSERT_TRUE(server_.bound());
        // The recorder is attached before any route or start, so it sees every request.
        recorder_.attach(server_.server());
        auto& routes = server_.server();
        routes.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.status = 201;
            response.set_content("received " + std::to_string(request.body.size()) + " bytes", "text/plain");
        });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("{\"error\":\"nope\"}", "application/json");
        });
        routes.Get("/large", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(largeBody(), "application/octet-stream");
        });
        routes.Get("/peer-port", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(std::to_string(request.remote_port), "text/plain");
        });
        routes.Get("/landing", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("landed", "text/plain");
        });
        // Redirects to /landing on the host named in the "to" parameter.
        auto redirect = [this](const httplib::Request& request, httplib::Response& response) {
            // std::stoi throws if the status parameter is missing, so every redirect URL has to
            // supply it.
            int status = std::stoi(request.get_param_value("status"));
            std::string host = request.get_param_value("to");
            response.set_redirect("http://" + host + ":" + std::to_string(server_.port()) + "/landing", status);
        };
        routes.Get("/redirect", redirect);
        routes.Post("/redirect", redirect);
        server_.start();
    }

    static const std::string& largeBody() {
        static const std::string body = [] {
            std::string text(5 * 1024 * 1024, '\0');
            // The pattern depends on both the byte index and the kilobyte index, so a lost,
            // repeated or reordered block changes the content.
            for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 1024) % 26);
            return text;
        }();
        // The static body is built once and shared by the handler and the checks.
        return body;
    }

    std::string url(const std::string& path) const { return server_.baseUrl() + path; }

    LoopbackServer server_;
    RequestRecorder recorder_;
};

const std::pair<std::string, std::string> kAuthorization{"Authorization", "Bearer secret-token"};

TEST_F(HttpClientTest, BodilessPostCarriesOnlyTheGivenHeaders) {
    auto response = perform({"POST", url("/echo"), {kAuthorization}, std::nullopt});
    ASSERT_TRUE(response.ok()) << response.errorText();
    EXPECT_EQ(response->status, 201);
    EXPECT_EQ(response->body, "received 0 bytes");

    auto requests = recorder_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer secret-token");
    // Host and Content-Length are part of HTTP itself; nothing else may appear
    // (no Accept, User-Agent, form Content-Type, Expect or Accept-Encoding).
    EXPECT_EQ(headerNames(requests[0]), (std::vector<std::string>{"authorization", "content-length", "host"}));
    // A POST with no body still states a length of zero.
    EXPECT_EQ(requests[0].header("Content-Length"), "0");
}

TEST_F(HttpClientTest, JsonPostCarriesItsBodyAndContentType) {
    // Over 1 MiB, where libcurl would otherwise ask for "Expect: 100-continue".
    std::string body = "{\"data\":\"" + std::string(2 * 1024 * 1024, 'x') + "\"}";
    auto response = perform({"POST", url("/echo"), {kAuthorization, {"Content-Type", "application/json"}}, body});
    ASSERT_TRUE(response.ok()) << response.errorText();
    EXPECT_EQ(response->body, "received " + std::to_string(body.size()) + " bytes");

    auto requests = recorder_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body.size(), body.size());
    // Comparing with == avoids printing megabytes of text when the bodies differ.
    EXPECT_TRUE(requests[0].body == body);
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(headerNames(requests[0]),
              (std::vector<std::string>{"authorization", "content-length", "content-type", "host"}));
}

TEST_F(HttpClientTest, GetReturnsAnyStatusWithItsBody) {
    // A 404 is still an ok result. The status and body are handed back for the caller to judge.
    auto response = perform({"GET", url("/missing"), {kAuthorization}, std::nullopt});
    ASSERT_TRUE(response.ok()) << response.errorText();
    EXPECT_EQ(response->status, 404);
    EXPECT_EQ(response->body, "{\"error\":\"nope\"}");

    auto requests = recorder_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(headerNames(requests[0]), (std::vector<std::string>{"authorization", "host"}));
}

TEST_F(HttpClientTest, LargeBodyArrivesIntact) {
    auto response = perform({"GET", url("/large"), {}, std::nullopt});
    ASSERT_TRUE(response.ok()) << response.errorText();
    EXPECT_EQ(response->status, 200);
    ASSERT_EQ(response->body.size(), largeBody().size());
    EXPECT_TRUE(response->body == largeBody());
}

TEST_F(HttpClientTest, ReusesTheConnectionBetweenRequests) {
    auto first = perform({"GET", url("/peer-port"), {}, std::nullopt});
    auto second = perform({"GET", url("/peer-port"), {}, std::nullopt});
    ASSERT_TRUE(first.ok() && second.ok());
    // The server reports the client's source port. Equal ports show that the second request used
    // the same TCP connection.
    EXPECT_EQ(first->body, second->body);
}

TEST_F(HttpClientTest, AuthorizationFollowsRedirectsOnlyToTheSameHost) {
    struct Case {
        const char* target;
        bool keepsAuthorization;
    };
    for (const Case c : {Case{"127.0.0.1", true}, Case{"localhost", false}}) {
        recorder_.clear();
        auto response =
            perform({"GET", url(std::string("/redirect?status=302&to=") + c.target), {kAuthorization}, std::nullopt});
        ASSERT_TRUE(response.ok()) << response.errorText();
        EXPECT_EQ(response->body, "landed");

        auto requests = recorder_.requests();
        ASSERT_EQ(requests.size(), 2u) << c.target;
        EXPECT_EQ(requests[0].header("Authorization"), "Bearer secret-token");
        EXPECT_EQ(requests[1].path, "/landing");
        EXPECT_EQ(requests[1].header("Authorization").has_value(), c.keepsAuthorization) << c.target;
    }
}

TEST_F(HttpClientTest, PostBecomesGetAfterSeeOther) {
    // After each of 301, 302 and 303, the second request is a GET with no body.
    for (const char* status : {"301", "302", "303"}) {
        recorder_.clear();
        auto response = perform({"POST", url(std::string("/redirect?to=127.0.0.1&status=") + status),
                                 {kAuthorization, {"Content-Type", "application/json"}},
                                 "{}"});
        ASSERT_TRUE(response.ok()) << response.errorText();
        EXPECT_EQ(response->status, 200) << status;

        auto requests = recorder_.requests();
        ASSERT_EQ(requests.size(), 2u) << status;
        EXPECT_EQ(requests[1].method, "GET") << status;
        EXPECT_EQ(requests[1].body, "") << status;
    }
}

TEST_F(HttpClientTest, DirectConnectionsSkipTheProxyFromTheEnvironment) {
    // The test server acts as the proxy: a proxied request reaches it with
    // the absolute URL as its target.
    ScopedEnv proxy("http_proxy", server_.baseUrl().c_str());
    ScopedEnv noProxy("no_proxy", nullptr);
    ScopedEnv noProxyUpper("NO_PROXY", nullptr);

    // The .invalid top-level domain never resolves, so this request succeeds only by going through
    // the proxy.
    auto proxied = perform({"GET", "http://quillmar-backend.invalid/landing", {}, std::nullopt});
    ASSERT_TRUE(proxied.ok()) << proxied.errorText();
    auto requests = recorder_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "http://quillmar-backend.invalid/landing");

    recorder_.clear();
    std::string unresolvable = "http://quillmar-sandbox.invalid:" + std::to_string(server_.port()) + "/landing";
    // The last field asks for a direct connection, so the environment's proxy is ignored and name
    // lookup fails.
    auto direct = perform({"GET", unresolvable, {}, std::nullopt, true});
    // Without the proxy the made-up name cannot be resolved.
    ASSERT_FALSE(direct.ok());
    EXPECT_EQ(direct.errorText().rfind("Get \"" + unresolvable + "\": ", 0), 0u) << direct.errorText();
    // The direct attempt never reached the server, not even as a proxy.
    EXPECT_TRUE(recorder_.requests().empty());
}

TEST(HttpClientErrors, TransportFailureNamesMethodAndQuotedUrl) {
    // The probe server binds a port and releases it when it goes out of scope, leaving a port
    // where nothing should be listening.
    int freePort = 0;
    {
        LoopbackServer probe;
        ASSERT_TRUE(probe.bound());
        freePort = probe.port();
    }
    std::string target = "http://127.0.0.1:" + std::to_string(freePort) + "/apps/api/cli-settings";
    // The method appears with only its first letter in capitals. The quoted URL follows, and a
    // cause must come after the prefix.
    for (auto [method, shown] : {std::pair{"POST", "Post"}, std::pair{"GET", "Get"}}) {
        auto response = perform({method, target, {kAuthorization}, std::nullopt});
        ASSERT_FALSE(response.ok());
        std::string prefix = std::string(shown) + " \"" + target + "\": ";
        EXPECT_EQ(response.errorText().rfind(prefix, 0), 0u) << response.errorText();
        EXPECT_GT(response.errorText().size(), prefix.size());
        // The bearer token never appears in the error text.
        EXPECT_EQ(response.errorText().find("secret-token"), std::string::npos);
    }
}

TEST(HttpClientErrors, MalformedRequestsFailBeforeAnyTraffic) {
    struct Case {
        Request request;
        const char* expected;
    };
    // Each case fails during validation with an exact message. This includes a header value
    // holding CR LF, which could otherwise add a header of its own, and a method written in lower
    // case.
    const Case cases[] = {
        {{"GET", "not a url", {}, std::nullopt},
         "Get \"not a url\": invalid URL \"not a url\": contains a blank or control character"},
        {{"GET", "file:///etc/passwd", {}, std::nullopt}, "Get \"file:///etc/passwd\": invalid URL \"file:///etc/passwd\": missing host"},
        {{"GET", "ftp://host/x", {}, std::nullopt}, "Get \"ftp://host/x\": unsupported protocol scheme \"ftp\""},
        {{"GET", "http://127.0.0.1:9/", {{"Authorization", "Bearer a\r\nX-Injected: 1"}}, std::nullopt},
         "Get \"http://127.0.0.1:9/\": invalid value for header Authorization"},
        {{"get", "http://127.0.0.1:9/", {}, std::nullopt}, "Get \"http://127.0.0.1:9/\": invalid method"},
    };
    for (const auto& c : cases) {
        auto response = perform(c.request);
        ASSERT_FALSE(response.ok());
        EXPECT_EQ(response.errorText(), c.expected);
    }
}

TEST(CurlLoader, MissingLibraryGivesAClearError) {
    // The name cannot exist, so loading fails. The error starts with a fixed sentence naming the
    // library, followed by the loader's reason.
    auto api = loadCurlLibrary("libquillmar-no-such-curl.so.4");
    ASSERT_FALSE(api.ok());
    EXPECT_EQ(api.errorText().rfind("Cannot load libquillmar-no-such-curl.so.4, which is needed to reach the backend: ", 0),
              0u)
        << api.errorText();
}

}  // namespace
}  // namespace quillmar::backend::http
