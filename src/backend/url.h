#pragma once
// Building blocks for backend URLs: path segments, query strings and the
// endpoint base every request URL starts with.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace quillmar::backend::url {

// Escapes one path segment: letters, digits and - . _ ~ $ & + : = @ stay,
// every other byte becomes %XX (upper-case hex), so "/" is "%2F". A segment
// that is exactly "." or ".." is written "%2E" or "%2E%2E", so that it stays
// a segment of its own.
std::string escapePathSegment(std::string_view segment);

// Encodes a query key or value: letters, digits and - . _ ~ stay, a blank
// becomes "+", every other byte becomes %XX.
std::string formEncode(std::string_view text);

// "k1=v1&k2=v2" with keys in sorted order (std::map keeps them sorted).
std::string encodeQuery(const std::map<std::string, std::string>& query);

// The parts of an absolute URL: scheme://[userinfo@]host[:port][rest].
struct UrlParts {
    std::string scheme;            // lower case
    std::string userinfo;          // empty when absent
    std::string host;              // without brackets for IPv6 literals
    std::optional<int> port;
    std::string rest;              // path, query and fragment, possibly empty
};

Result<UrlParts> parseUrl(std::string_view text);

// The URL with any user credentials replaced by "***", for error texts.
std::string redactCredentials(std::string_view text);

// Checks that an endpoint base is usable as the prefix of request URLs:
// an http(s) origin with an optional path, without credentials, query or
// fragment. The error text explains what is wrong.
Status checkEndpointBase(std::string_view base);

}  // namespace quillmar::backend::url
