#pragma once
// The Model Context Protocol server: requests are read one line at a time
// from one descriptor and answered, in order, on another.
#include <string>

namespace quillmar::commands::mcp {

struct ServerInfo {
    std::string name;
    std::string version;
};

// Serves until the input ends; a response that cannot be written ends it
// with a CommandError.
void serve(int input, int output, const ServerInfo& info);

// The protocol version to answer `requested` with.
std::string negotiateProtocolVersion(const std::string& requested);

}  // namespace quillmar::commands::mcp
