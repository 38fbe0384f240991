#include "backend/url.h"

#include <gtest/gtest.h>

using namespace quillmar::backend;

namespace quillmar::backend::url {
namespace {

TEST(UrlEscaping, PathSegmentKeepsOnlyTheSafeCharacters) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"myproject42", "myproject42"},
        {"acme/shop", "acme%2Fshop"},
        {"my shop", "my%20shop"},
        {"App\\Http\\Kernel::handle", "App%5CHttp%5CKernel::handle"},
        {"-._~$&+:=@", "-._~$&+:=@"},
        {"?#%/", "%3F%23%25%2F"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"", ""},
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"...", "..."},
        {".a", ".a"},
    };
    for (const auto& c : cases) EXPECT_EQ(escapePathSegment(c.input), c.expected) << c.input;
}

TEST(UrlEscaping, FormEncodingTurnsBlanksIntoPlus) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"GET /checkout", "GET+%2Fcheckout"},
        {"a+b=c&d", "a%2Bb%3Dc%26d"},
        {"-._~AZaz09", "-._~AZaz09"},
        {"Kernel::handle", "Kernel%3A%3Ahandle"},
        {"\xC3\xBC", "%C3%BC"},
    };
    for (const auto& c : cases) EXPECT_EQ(formEncode(c.input), c.expected) << c.input;
}

TEST(UrlEscaping, QueryIsSortedByKeyAndEncoded) {
    EXPECT_EQ(encodeQuery({{"span-limit", "0"}, {"call-limit", "0"}}), "call-limit=0&span-limit=0");
    EXPECT_EQ(encodeQuery({{"transaction", "GET /a b"}, {"env", "prod"}}), "env=prod&transaction=GET+%2Fa+b");
    EXPECT_EQ(encodeQuery({}), "");
}

TEST(UrlParsing, SplitsAnAbsoluteUrl) {
    auto parts = parseUrl("HTTPS://Printer.local:8443/apps/api?x=1#top");
    ASSERT_TRUE(parts.ok()) << parts.errorText();
    EXPECT_EQ(parts->scheme, "https");
    EXPECT_EQ(parts->host, "Printer.local");
    EXPECT_EQ(parts->port, 8443);
    EXPECT_EQ(parts->rest, "/apps/api?x=1#top");

    auto ipv6 = parseUrl("http://[::1]:8080");
    ASSERT_TRUE(ipv6.ok()) << ipv6.errorText();
    EXPECT_EQ(ipv6->host, "::1");
    EXPECT_EQ(ipv6->rest, "");
}

TEST(UrlParsing, AcceptsUsableEndpointBases) {
    for (const char* base : {"https://quillmar.example", "http://127.0.0.1:8080", "https://[::1]:443",
                             "https://backend.example/prefix"}) {
        EXPECT_TRUE(checkEndpointBase(base).ok()) << base;
    }
}

TEST(UrlParsing, RejectsUnusableEndpointBasesWithAReason) {
    struct Case {
        const char* base;
        const char* expected;
    };
    const Case cases[] = {
        {"quillmar.example", "invalid endpoint \"quillmar.example\": missing scheme (expected scheme://host[:port])"},
        {"", "invalid endpoint \"\": missing scheme (expected scheme://host[:port])"},
        {"https://", "invalid endpoint \"https://\": missing host"},
        {"https://:443", "invalid endpoint \"https://:443\": missing host"},
        {"https://host:99999", "invalid endpoint \"https://host:99999\": invalid port"},
        {"https://host:", "invalid endpoint \"https://host:\": invalid port"},
        {"https://ho st", "invalid endpoint \"https://ho st\": contains a blank or control character"},
        {"https://[::1", "invalid endpoint \"https://[::1\": unterminated IPv6 address"},
        {"ftp://host", "invalid endpoint \"ftp://host\": the scheme must be https or http"},
        {"https://host/?debug=1", "invalid endpoint \"https://host/?debug=1\": must not contain a query or fragment"},
    };
    for (const auto& c : cases) {
        auto status = checkEndpointBase(c.base);
        ASSERT_FALSE(status.ok()) << c.base;
        EXPECT_EQ(status.errorText(), c.expected);
    }
}

TEST(UrlParsing, NeverRepeatsCredentialsInErrors) {
    auto status = checkEndpointBase("https://admin:s3cret@host");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.errorText(), "invalid endpoint \"https://***@host\": must not contain credentials");

    auto parsed = parseUrl("https://admin:s3cret@host:0");
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.errorText().find("s3cret"), std::string::npos) << parsed.errorText();
}

}  // namespace
}  // namespace quillmar::backend::url
