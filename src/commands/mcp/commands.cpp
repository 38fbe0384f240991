// `quillmar mcp`: the data commands as tools of a Model Context Protocol
// server on standard input and output.
#include "cli/declare.h"
#include "cli/root.h"
#include "commands/mcp/mcp.h"
#include "commands/registry.h"

namespace quillmar::commands {

namespace {

// The long help of `mcp`: the transport, how tool names follow command paths, how the project is
// selected, and a sample client configuration. It should change along with the server's behaviour.
constexpr const char* kMcpLongText =
    R"(Serve the data commands as tools of a Model Context Protocol server, for AI agents
and editors that speak the protocol: JSON-RPC 2.0 messages, one per line, on
standard input and output. Each command that takes --json is a tool named after
its path ("trace show" is trace_show) that returns the command's JSON document;
run is offered as run_url, which profiles one URL with curl.

The server runs in the working directory it is started in, which selects the
project as on the command line; settings are read anew for every call.

Configure a client with:
  {"mcpServers": {"quillmar": {"command": "quillmar", "args": ["mcp"]}}})";

}  // namespace

// Declares `mcp` with only a run function and no --json writer, unlike `list`, and adds it to the
// additional help group.
void registerMcpCommand(cli::Command& root) {
    auto command = std::make_unique<cli::Command>("mcp", "Serve the data commands to AI agents over MCP");
    command->longText = kMcpLongText;
    cli::Declare<McpOptions> declare(*command);
    declare.run(serveMcp);
    cli::addRootCommand(root, cli::HelpGroup::Additional, 75, std::move(command));
}

}  // namespace quillmar::commands
