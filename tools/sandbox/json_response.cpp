/*
 * Writes JSON answers with a status, and reads string or boolean members from a parsed body
 * without throwing.
 */
#include "json_response.h"

#include <httplib.h>

namespace quillmar::sandbox {

void sendJson(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

std::string stringMember(const nlohmann::json& body, const char* key) {
    auto found = body.find(key);
    // nlohmann's find returns end() on a non-object, so an array or null body also gives an empty
    // string.
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool boolMember(const nlohmann::json& body, const char* key) {
    auto found = body.find(key);
    return found != body.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace quillmar::sandbox
