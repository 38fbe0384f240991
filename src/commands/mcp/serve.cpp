#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "cli/errors.h"
#include "cli/root.h"
#include "commands/mcp/mcp.h"
#include "commands/mcp/server.h"

namespace quillmar::commands {

namespace {

// A private copy of a standard descriptor, closed in child processes.
int privateCopy(int descriptor) {
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) throw cli::NewCommandError(cli::ExitStatus::BadInput, std::string("mcp: ") + std::strerror(errno));
    return copy;
}

}  // namespace

cli::ViewPtr serveMcp(const McpOptions&, cli::Context&) {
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
    return nullptr;
}


}  // namespace quillmar::commands
