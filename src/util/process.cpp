/*
 * Runs child programs from an argv array and collects their output. startCapture resolves argv[0]
 * with lookPath and spawns the child with stdin on /dev/null and with stdout and stderr on two
 * pipes. It returns a StartedRun that owns the process id and both read ends. finish, reached
 * directly, through runCapture or from the destructor, drains both pipes and reaps the child. It
 * then sets pid_ to -1, so later calls do nothing.
 */
#include "util/process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "util/strings.h"

extern char** environ;

namespace quillmar {

namespace {
// A directory with the execute bit passes access but fails S_ISREG.
bool isExecutableFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}
}  // namespace

Result<std::string> lookPath(const std::string& file) {
    // A name containing a slash is checked as given, without searching PATH.
    if (contains(file, "/")) {
        if (isExecutableFile(file)) return file;
        return Error{"exec: " + file + ": not found"};
    }
    const char* path = std::getenv("PATH");
    // An unset PATH reads as empty, and the loop still visits that once as the current directory.
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // An empty entry, from "::" or from a leading or trailing colon, stands for the current
        // directory.
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + file;
        if (isExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return Error{"exec: \"" + file + "\": executable file not found in $PATH"};
}

Result<StartedRun> startCapture(const std::vector<std::string>& argv) {
    if (argv.empty()) return Error{"exec: no command"};
    auto program = lookPath(argv[0]);
    if (!program) return program.error();

    int outPipe[2], errPipe[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the child; dup2 onto 1 and 2 gives the child
    // copies that lack the flag.
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return Error{std::string("pipe: ") + std::strerror(errno)};
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return Error{std::string("pipe: ") + std::strerror(errno)};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);

    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, program->c_str(), &actions, nullptr, args.data(), environ);
    // The parent closes its write ends right after the spawn, so the read ends report end of file
    // once the child's copies close.
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (rc != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        // posix_spawn reports failure through its return value, not through errno.
        return Error{"fork/exec " + *program + ": " + std::strerror(rc)};
    }
    return StartedRun(pid, outPipe[0], errPipe[0]);
}

StartedRun::StartedRun(StartedRun&& other) noexcept : pid_(other.pid_), outFd_(other.outFd_), errFd_(other.errFd_) {
    // The moved-from handle gets pid -1, so its destructor and finish do nothing and the pipes are
    // closed only once.
    other.pid_ = -1;
}

StartedRun::~StartedRun() {
    if (pid_ >= 0) finish();
}

CapturedRun StartedRun::finish() {
    CapturedRun run;
    if (pid_ < 0) return run;
    // Both pipes are polled together, because reading one to its end first could block while the
    // child waits on the other, full pipe.
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    char buffer[8192];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            // A read of 0 (end of file) or an error other than EINTR closes that pipe and sets its
            // entry to -1, which poll ignores.
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // The loop ends early only when poll fails; any pipe still open is closed here.
    for (auto& fd : fds)
        if (fd.fd >= 0) ::close(fd.fd);
    int status = 0;
    // Blocks until the child exits, retrying after signals.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    // A child ended by a signal gets exitStatus -1.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

Result<CapturedRun> runCapture(const std::vector<std::string>& argv) {
    auto started = startCapture(argv);
    if (!started) return started.error();
    return started->finish();
}

}  // namespace quillmar
