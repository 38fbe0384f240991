// `quillmar mcp`: the data commands as tools of a Model Context Protocol
// server on standard input and output.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "cli/errors.h"
#include "cli/root.h"
#include "commands/layers.h"
#include "commands/mcp/server.h"
#include "commands/registry.h"

namespace quillmar::commands {

namespace {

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

// A private copy of a standard descriptor, closed in child processes.
int privateCopy(int descriptor) {
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) throw cli::NewCommandError(cli::ExitStatus::BadInput, std::string("mcp: ") + std::strerror(errno));
    return copy;
}

void serveMcp(cli::Invocation&) {
    std::fflush(stdout);
    // The protocol owns the standard streams: what a command or a program it
    // starts would write to standard output goes to standard error instead,
    // and nothing reads the requests but the server.
    const int input = privateCopy(STDIN_FILENO);
    const int output = privateCopy(STDOUT_FILENO);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing >= 0) {
        ::dup2(nothing, STDIN_FILENO);
        ::close(nothing);
    }
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    std::signal(SIGPIPE, SIG_IGN);
    if (::isatty(input))
        std::fputs("quillmar mcp: serving the Model Context Protocol on standard input and output (end with Ctrl-D).\n",
                   stderr);
    mcp::serve(input, output, mcp::ServerInfo{"quillmar", cli::version()});
    ::close(input);
    ::close(output);
}

}  // namespace

void registerMcpCommand(cli::Command& root) {
    auto command = std::make_unique<cli::Command>("mcp", "Serve the data commands to AI agents over MCP");
    command->longText = kMcpLongText;
    command->handler = serveMcp;
    cli::addRootCommand(root, cli::HelpGroup::Additional, 75, std::move(command));
}

}  // namespace quillmar::commands
