#include "json_response.h"

#include <httplib.h>

namespace quillmar::sandbox {

void sendJson(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

}  // namespace quillmar::sandbox
