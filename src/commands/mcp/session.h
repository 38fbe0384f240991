#pragma once
// Answering one request, in the revision it was sent in: a handshake
// revision after initialize, or the stateless one that every request names
// in its _meta.
#include <string>
#include <vector>

#include "commands/mcp/json_rpc.h"
#include "commands/mcp/tool_catalogue.h"

namespace quillmar::commands::mcp {

struct ServerInfo {
    std::string name;
    std::string version;
};

class Session {
public:
    explicit Session(ServerInfo info);

    // The result of a request; throws RpcError.
    Json answer(const Request& request) const;

private:
    Json initialize(const Json& params) const;
    Json discover() const;
    Json listTools(bool stateless) const;
    Json serverInfo() const;

    ServerInfo info_;
    std::vector<Tool> tools_;
};

}  // namespace quillmar::commands::mcp
