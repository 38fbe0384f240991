#pragma once
// What every route family of the sandbox shares: the sample data, the token
// clients must present and the sandbox's own base URL.
#include <string>

#include "dataset.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace quillmar::sandbox {

inline constexpr const char* kDefaultDemoToken = "demo-token";

struct SandboxContext {
    Dataset dataset;
    std::string token = kDefaultDemoToken;
    // "http://127.0.0.1:PORT"; when empty it is taken from the request's Host header.
    std::string baseUrl;

    std::string baseUrlFor(const httplib::Request& request) const;
};

// Answers 401 {"error":"Invalid token"} and returns false unless the request
// carries "Authorization: Bearer <token>".
bool requireToken(const SandboxContext& context, const httplib::Request& request, httplib::Response& response);

}  // namespace quillmar::sandbox
