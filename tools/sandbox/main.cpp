// quillmar-sandbox [--port N] [--token T]
// Serves the sample backend on 127.0.0.1 until SIGINT or SIGTERM.
#include <httplib.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "loopback_server.h"
#include "sandbox.h"

namespace {

void printUsage(std::FILE* out) {
    std::fputs("usage: quillmar-sandbox [--port N] [--token T]\n"
               "  --port N   port on 127.0.0.1 to listen on (default 0: any free port)\n"
               "  --token T  the CLI token clients must present (default \"demo-token\")\n",
               out);
}

bool parsePort(const char* text, int& port) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 0 || value > 65535) return false;
    port = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    quillmar::sandbox::SandboxOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "-h" || arg == "--help") {
            printUsage(stdout);
            return 0;
        } else if (arg == "--port" && hasValue) {
            if (!parsePort(argv[++i], port)) {
                std::fprintf(stderr, "quillmar-sandbox: invalid port \"%s\"\n", argv[i]);
                return 2;
            }
        } else if (arg == "--token" && hasValue) {
            options.token = argv[++i];
        } else {
            printUsage(stderr);
            return 2;
        }
    }

    // Block the stop signals in every thread; the main thread waits for them below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    quillmar::sandbox::LoopbackServer server(port);
    if (!server.bound()) {
        std::fprintf(stderr, "quillmar-sandbox: cannot listen on 127.0.0.1:%d: %s\n", port, std::strerror(errno));
        return 1;
    }
    options.baseUrl = server.baseUrl();
    quillmar::sandbox::Sandbox sandbox(server.server(), options);
    server.start();

    std::printf("listening on %s\n", server.baseUrl().c_str());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
