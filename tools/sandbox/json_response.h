#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace httplib {
struct Response;
}

namespace quillmar::sandbox {

void sendJson(httplib::Response& response, int status, const nlohmann::json& body);

// A member of a request body; empty or false when absent or of another type.
std::string stringMember(const nlohmann::json& body, const char* key);
bool boolMember(const nlohmann::json& body, const char* key);

}  // namespace quillmar::sandbox
