// quillmar-sandbox [--port N] [--token T] [--now TIME] [--state FILE]
// Serves the sample backend on 127.0.0.1 until SIGINT or SIGTERM.
#include <httplib.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "loopback_server.h"
#include "sample_time.h"
#include "sandbox.h"
#include "world_state.h"

namespace {

void printUsage(std::FILE* out) {
    std::fputs("usage: quillmar-sandbox [--port N] [--token T] [--now TIME] [--state FILE]\n"
               "  --port N      port on 127.0.0.1 to listen on (default 0: any free port)\n"
               "  --token T     the CLI token clients must present (default \"demo-token\")\n"
               "  --now TIME    the sandbox's current time, UTC, as 2025-10-09T09:51:00Z or\n"
               "                \"2025-10-09 09:51\" (default: when it starts); every sample time\n"
               "                is placed before it\n"
               "  --state FILE  keep the tracepoints and events clients create in FILE, across\n"
               "                restarts (default: in memory only)\n",
               out);
}

// Rejects empty text, trailing characters and values outside 0..65535: "8080x" and "70000" fail,
// "0" means any free port. Leading whitespace is skipped by strtol.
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
    std::string statePath;
    quillmar::sandbox::SandboxOptions options;
    // Each option needs a following value; a flag given as the last argument falls through to the
    // usage error with exit code 2. Arguments are checked in order, so the first bad one decides
    // the outcome.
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
        } else if (arg == "--now" && hasValue) {
            const std::string text = argv[++i];
            // RFC 3339 is tried first, then the minute form shown in the usage text.
            if (!quillmar::sandbox::parseRfc3339(text, options.fixedNow) &&
                !quillmar::sandbox::parseMinute(text, options.fixedNow)) {
                std::fprintf(stderr, "quillmar-sandbox: invalid time \"%s\" (expected 2025-10-09T09:51:00Z)\n",
                             text.c_str());
                return 2;
            }
        } else if (arg == "--state" && hasValue) {
            statePath = argv[++i];
            if (statePath.empty()) {
                std::fputs("quillmar-sandbox: --state needs a file name\n", stderr);
                return 2;
            }
        } else {
            printUsage(stderr);
            return 2;
        }
    }

    std::string stateError;
    // Without --state the path stays empty, which the usage text describes as keeping state in
    // memory only.
    auto state = quillmar::sandbox::WorldState::open(statePath, stateError);
    if (!state) {
        std::fprintf(stderr, "quillmar-sandbox: cannot use state file \"%s\": %s\n", statePath.c_str(),
                     stateError.c_str());
        return 1;
    }
    options.state = std::make_shared<quillmar::sandbox::WorldState>(std::move(*state));

    // Block the stop signals in every thread; the main thread waits for them below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // This must happen before the server thread exists, because threads inherit the mask.
    // Otherwise a signal could reach the server thread and end the process through its default
    // action, bypassing the orderly stop below.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // errno here is left over from the failed bind.
    quillmar::sandbox::LoopbackServer server(port);
    if (!server.bound()) {
        std::fprintf(stderr, "quillmar-sandbox: cannot listen on 127.0.0.1:%d: %s\n", port, std::strerror(errno));
        return 1;
    }
    // With port 0 the real port is known only after binding, so the URL is taken from the bound
    // server.
    options.baseUrl = server.baseUrl();
    // Routes are registered before start, as LoopbackServer requires.
    quillmar::sandbox::Sandbox sandbox(server.server(), options);
    server.start();

    // Printed only once start has returned and connections are accepted; the flush lets a parent
    // reading a pipe see the line at once.
    std::printf("listening on %s\n", server.baseUrl().c_str());
    std::fflush(stdout);

    int received = 0;
    // Blocks until SIGINT or SIGTERM arrives; either one ends with a clean stop and exit code 0.
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
