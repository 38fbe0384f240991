/*
 * Builds JSON Schema objects for the typed wire values.
 */
#include "wire/schema.h"

#include <algorithm>

namespace quillmar::wire {

// Adds "null" to a string or array "type", and leaves an array that already holds it unchanged.
// For example, "string" becomes ["string","null"].
Json nullable(Json schema) {
    if (!schema.contains("type")) return schema;  // any value already
    Json& type = schema["type"];
    if (type.is_string()) type = Json::array({type, "null"});
    else if (type.is_array() && std::find(type.begin(), type.end(), "null") == type.end()) type.push_back("null");
    return schema;
}

namespace detail {

Json objectSchema(Json properties, const std::vector<std::string>& required) {
    Json schema = Json::object();
    schema["type"] = "object";
    schema["properties"] = std::move(properties);
    // An empty required list is left out rather than written as [].
    if (!required.empty()) schema["required"] = required;
    return schema;
}

}  // namespace detail

}  // namespace quillmar::wire
