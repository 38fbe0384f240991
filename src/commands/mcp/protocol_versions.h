#pragma once
// The protocol revisions the server speaks. The stateless one is chosen by
// every request's _meta; the others by the initialize handshake.
#include <optional>
#include <string>
#include <vector>

#include "commands/mcp/json_rpc.h"

namespace quillmar::commands::mcp {

inline constexpr const char* kStatelessVersion = "2026-07-28";
inline constexpr const char* kProtocolVersionKey = "io.modelcontextprotocol/protocolVersion";
inline constexpr const char* kClientCapabilitiesKey = "io.modelcontextprotocol/clientCapabilities";
inline constexpr const char* kServerInfoKey = "io.modelcontextprotocol/serverInfo";

// Newest first: the handshake revisions.
const std::vector<std::string>& handshakeVersions();
// Every revision, newest first.
std::vector<std::string> supportedVersions();

// The handshake revision to answer `requested` with.
std::string negotiateProtocolVersion(const std::string& requested);

// The revision a request names in its _meta, when it names one that is not
// a handshake revision (those ignore _meta). Throws RpcError for a request
// the stateless revision refuses: an unsupported version, or _meta without
// the client capabilities.
std::optional<std::string> statelessRequestVersion(const Json& params);

}  // namespace quillmar::commands::mcp
