#pragma once
#include <nlohmann/json.hpp>

namespace httplib {
struct Response;
}

namespace quillmar::sandbox {

void sendJson(httplib::Response& response, int status, const nlohmann::json& body);

}  // namespace quillmar::sandbox
