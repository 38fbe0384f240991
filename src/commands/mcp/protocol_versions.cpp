/*
 * Separates two ways of choosing a protocol revision. initialize negotiates one of the handshake
 * revisions, while any other request may name the stateless revision in its _meta.
 * supportedVersions puts the stateless revision first, followed by the handshake list, and
 * statelessRequestVersion quotes that list when it refuses a version.
 */
#include "commands/mcp/protocol_versions.h"

#include <algorithm>

namespace quillmar::commands::mcp {

const std::vector<std::string>& handshakeVersions() {
    static const std::vector<std::string> versions{"2025-11-25", "2025-06-18", "2025-03-26"};
    return versions;
}

std::vector<std::string> supportedVersions() {
    std::vector<std::string> versions{kStatelessVersion};
    versions.insert(versions.end(), handshakeVersions().begin(), handshakeVersions().end());
    return versions;
}

std::string negotiateProtocolVersion(const std::string& requested) {
    const auto& known = handshakeVersions();
    if (std::find(known.begin(), known.end(), requested) != known.end()) return requested;
    // An unknown or empty request gets the newest handshake revision, for example when initialize
    // was sent without a string protocolVersion.
    return known.front();
}

std::optional<std::string> statelessRequestVersion(const Json& params) {
    if (!params.is_object() || !params.contains("_meta") || !params["_meta"].is_object()) return std::nullopt;
    const Json& meta = params["_meta"];
    if (!meta.contains(kProtocolVersionKey)) return std::nullopt;
    const Json& version = meta[kProtocolVersionKey];
    if (!version.is_string())
        throw RpcError{RpcErrorCode::InvalidParams, std::string("Invalid params: _meta[\"") + kProtocolVersionKey +
                                                        "\"] must be a string"};
    const std::string requested = version.get<std::string>();
    const auto& handshake = handshakeVersions();
    // A handshake revision in _meta gives nothing, so the request is answered the handshake way.
    // Only the stateless revision goes on to need the client capabilities.
    if (std::find(handshake.begin(), handshake.end(), requested) != handshake.end()) return std::nullopt;
    if (requested != kStatelessVersion)
        throw RpcError{RpcErrorCode::UnsupportedProtocolVersion, "Unsupported protocol version",
                       Json{{"supported", supportedVersions()}, {"requested", requested}}};
    if (!meta.contains(kClientCapabilitiesKey) || !meta[kClientCapabilitiesKey].is_object())
        throw RpcError{RpcErrorCode::InvalidParams, std::string("Invalid params: _meta[\"") + kClientCapabilitiesKey +
                                                        "\"] is required"};
    return requested;
}

}  // namespace quillmar::commands::mcp
