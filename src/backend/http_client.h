#pragma once
// The program's one HTTP client. Requests go out with exactly the headers
// the caller gives: no User-Agent, Accept, Expect or content type of the
// client's own. TLS certificates are always verified.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/result.h"

namespace quillmar::backend::http {

struct Request {
    std::string method;  // "GET", "POST", ...
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> body;
    // Connect without any proxy named in the environment.
    bool directConnection = false;
};

struct Response {
    long status = 0;
    std::string body;
};

// A connection is given up when it cannot be set up within this time ...
inline constexpr long kConnectTimeoutSeconds = 30;
// ... or when an established transfer moves no bytes for this long. There is
// no limit on the total duration of a request.
inline constexpr long kStallTimeoutSeconds = 120;

// An answer body larger than this is not read to its end: the request fails.
inline constexpr long long kMaxResponseBytes = 256LL * 1024 * 1024;
inline constexpr std::string_view kMaxResponseText = "256 MB";

// Redirects are followed up to this many times; the Authorization header is
// sent only to the host of the original URL.
inline constexpr long kMaxRedirects = 10;

// Sends the request exactly as given (dot segments in the path are not
// resolved) and reads the whole answer. Any HTTP status is a
// response; the error is for requests that could not be made or completed,
// with a text such as
//   Post "https://host/apps/api/cli-settings": Could not connect to server
Result<Response> perform(const Request& request);

}  // namespace quillmar::backend::http
