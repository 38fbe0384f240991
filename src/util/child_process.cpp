/*
 * Starts a program with posix_spawn and waits for it, reporting how it ended. Argument and
 * environment strings become null-terminated pointer arrays for the spawn call, and file actions
 * redirect the child's output before it runs. The wait status is unpacked into a ChildOutcome,
 * whose terminationText gives the message. The environment helpers build the "NAME=value" list
 * that is passed in whole.
 */
#include "util/child_process.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quillmar {

namespace {
// The pointers borrow from `values`, so those strings must outlive the returned vector and stay
// unchanged; the final null is the terminator exec needs.
std::vector<char*> cStrings(const std::vector<std::string>& values) {
    std::vector<char*> out;
    out.reserve(values.size() + 1);
    for (const auto& value : values) out.push_back(const_cast<char*>(value.c_str()));
    out.push_back(nullptr);
    return out;
}

std::string describeSignal(int signal) {
    const char* description = ::strsignal(signal);
    std::string name = description ? description : "signal " + std::to_string(signal);
    // strsignal text such as "Killed" becomes "killed", to read well after "signal: ".
    if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return name;
}
}  // namespace

std::string ChildOutcome::terminationText() const {
    if (!started) return startError;
    if (signaled) return "signal: " + signalName + (coreDumped ? " (core dumped)" : "");
    return "exit status " + std::to_string(exitStatus);
}

ChildOutcome runChild(const std::string& path, const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment, ChildOutput output, int outputFd) {
    ChildOutcome outcome;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output == ChildOutput::Discard) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    } else if (outputFd != STDOUT_FILENO) {
        // Standard error stays the caller's; only standard output is redirected.
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    }
    auto args = cStrings(argv);
    auto envs = cStrings(environment);
    pid_t pid = 0;
    // posix_spawn, not posix_spawnp: `path` is used as given, with no PATH search, and failure
    // comes back as an error number, not through errno.
    int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, args.data(), envs.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        outcome.startError = "fork/exec " + path + ": " + std::strerror(rc);
        return outcome;
    }

    int status = 0;
    pid_t waited;
    // A signal interrupting the wait is retried rather than reported.
    while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited < 0) {
        outcome.startError = std::string("wait: ") + std::strerror(errno);
        return outcome;
    }
    outcome.started = true;
    if (WIFSIGNALED(status)) {
        outcome.signaled = true;
        outcome.signalName = describeSignal(WTERMSIG(status));
        outcome.coreDumped = WCOREDUMP(status);
    } else {
        outcome.exitStatus = WEXITSTATUS(status);
    }
    return outcome;
}

std::vector<std::string> processEnvironment() {
    std::vector<std::string> out;
    for (char** entry = environ; entry && *entry; ++entry) out.emplace_back(*entry);
    return out;
}

void setEnvironmentVariable(std::vector<std::string>& environment, const std::string& name, const std::string& value) {
    std::string prefix = name + "=";
    // The prefix includes '=', so setting "PATH" drops "PATH=/bin" but keeps "PATHEXT=x".
    environment.erase(std::remove_if(environment.begin(), environment.end(),
                                     [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; }),
                      environment.end());
    environment.push_back(prefix + value);
}

}  // namespace quillmar
