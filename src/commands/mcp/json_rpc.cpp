/*
 * Decodes one JSON-RPC line into a Request, a ClientResponse or an ErrorReply, and builds the
 * result and error responses and their transport lines. decodeMessage checks the cheap limits
 * before parsing: size first, then nesting depth by a scan that ignores brackets inside strings.
 * Then nlohmann parses without exceptions. The structural checks follow in a fixed order, and an
 * error carries the request's id only once that id has been read and validated.
 */
#include "commands/mcp/json_rpc.h"

#include <fmt/format.h>

namespace quillmar::commands::mcp {

int nestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the next character, so an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}') --depth;
    }
    return deepest;
}

namespace {

ErrorReply invalidRequest(Json id, std::string message) {
    return ErrorReply{std::move(id), RpcError{RpcErrorCode::InvalidRequest, std::move(message)}};
}

}  // namespace

Received decodeMessage(std::string_view line) {
    if (line.size() > kMessageSizeLimit)
        return invalidRequest(nullptr, "Message too large: the limit is 10 MB");
    // Checked before parsing, so over-deep input is refused without being parsed.
    if (nestingDepth(line) > kNestingLimit)
        return invalidRequest(nullptr, fmt::format("Message nested too deeply: the limit is {} levels", kNestingLimit));
    // With exceptions turned off, a failed parse yields a discarded value instead of throwing.
    Json message = Json::parse(line, nullptr, false);
    if (message.is_discarded())
        return ErrorReply{nullptr, RpcError{RpcErrorCode::ParseError, "Parse error: the line is not one JSON value"}};
    if (message.is_array()) return invalidRequest(nullptr, "Invalid Request: batches are not supported");
    if (!message.is_object()) return invalidRequest(nullptr, "Invalid Request: a message is a JSON object");

    Json id = nullptr;
    const bool hasId = message.contains("id");
    if (hasId) {
        const Json& given = message["id"];
        // A null, fractional or object id is refused, and the error carries a null id because the
        // given id is unusable.
        if (!given.is_string() && !given.is_number_integer())
            return invalidRequest(nullptr, "Invalid Request: the id must be a string or an integer");
        id = given;
    }
    if (!message.contains("method")) {
        // A reply from the client has an id and a result or error but no method; without an id,
        // the same shape is invalid.
        if (hasId && (message.contains("result") || message.contains("error"))) return ClientResponse{};
        return invalidRequest(id, "Invalid Request: no method");
    }
    // value() returns null when jsonrpc is missing, which fails the comparison as well.
    if (message.value("jsonrpc", Json()) != "2.0")
        return invalidRequest(id, "Invalid Request: jsonrpc must be \"2.0\"");
    if (!message["method"].is_string()) return invalidRequest(id, "Invalid Request: the method must be a string");

    Request request;
    request.method = message["method"].get<std::string>();
    request.id = id;
    // Whether the message is a notification depends only on whether an id member exists, not on
    // its value.
    request.notification = !hasId;
    if (message.contains("params")) {
        request.params = message["params"];
        if (!request.params.is_object() && !request.params.is_array())
            return invalidRequest(id, "Invalid Request: params must be an object or an array");
    }
    return request;
}

Json resultResponse(const Json& id, Json result) {
    Json response = Json::object();
    response["jsonrpc"] = "2.0";
    response["id"] = id;
    response["result"] = std::move(result);
    return response;
}

Json errorResponse(const Json& id, const RpcError& error) {
    Json response = Json::object();
    response["jsonrpc"] = "2.0";
    // Where the id could not be read, MCP leaves it out (JSON-RPC alone would
    // write null, which MCP's schema does not allow).
    if (!id.is_null()) response["id"] = id;
    // The code is written as its integer, so InvalidRequest becomes -32600.
    response["error"] = Json{{"code", static_cast<int>(error.code)}, {"message", error.message}};
    if (!error.data.is_null()) response["error"]["data"] = error.data;
    return response;
}

std::string encodeLine(const Json& message) {
    // An indent of -1 dumps compactly on one line, with newlines inside strings escaped. The
    // replace handler substitutes invalid UTF-8 instead of throwing.
    return message.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace quillmar::commands::mcp
