#pragma once
// JSON-RPC 2.0 as the server speaks it: decoding one received line into a
// message, and the responses it sends back.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace quillmar::commands::mcp {

using Json = nlohmann::ordered_json;

// The error codes JSON-RPC defines.
enum class RpcErrorCode : int {
    ParseError = -32700,
    InvalidRequest = -32600,
    MethodNotFound = -32601,
    InvalidParams = -32602,
    InternalError = -32603,
    UnsupportedProtocolVersion = -32022,  // defined by MCP
};

// A failure answered with an error response.
struct RpcError {
    RpcErrorCode code;
    std::string message;
    Json data = nullptr;  // written when not null
};

inline constexpr size_t kMessageSizeLimit = 10 * 1024 * 1024;
inline constexpr int kNestingLimit = 64;

// A request (with an id) or a notification (without one).
struct Request {
    std::string method;
    Json id;              // null for a notification
    bool notification = false;
    Json params;          // null when absent
};

// A response the client sent, which the server does not wait for.
struct ClientResponse {};

// What one received line holds: a message to act on, a response of the
// client's to ignore, or the error to answer with (for an id when known).
struct ErrorReply {
    Json id;
    RpcError error;
};
using Received = std::variant<Request, ClientResponse, ErrorReply>;

Received decodeMessage(std::string_view line);

// The deepest nesting of arrays and objects in the JSON text, counted
// without parsing it (strings are skipped).
int nestingDepth(std::string_view text);

Json resultResponse(const Json& id, Json result);
// Without an id member when `id` is null (the request's id is unknown).
Json errorResponse(const Json& id, const RpcError& error);

// One line of the transport: the message without line breaks, invalid
// UTF-8 replaced.
std::string encodeLine(const Json& message);

}  // namespace quillmar::commands::mcp
