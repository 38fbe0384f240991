/*
 * Reads prompt answers from a descriptor one byte at a time, and for secrets typed at a terminal
 * turns echo off for the duration of the read. EchoOff saves the terminal settings in file-level
 * state and installs handlers for interrupt, terminate, hangup and quit that put those settings
 * back before the process dies. When it goes out of scope, it undoes both.
 */
#include "util/console.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <termios.h>
#include <unistd.h>

#include "util/strings.h"

namespace quillmar {

namespace {

// The terminal state to put back when a signal ends the process while echo is
// off; otherwise the user's shell would be left without echo.
struct termios savedTerminal;
volatile sig_atomic_t terminalSaved = 0;
constexpr int kRestoreSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// After restoring, the default action is put back and the signal raised again, so the process
// still ends as that signal would have ended it.
extern "C" void restoreTerminalAndDie(int signal) {
    if (terminalSaved) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

class EchoOff {
public:
    EchoOff() {
        // When standard input is not a terminal nothing is changed and terminalSaved stays 0, so
        // restore() does nothing.
        if (::tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return;
        struct termios quiet = savedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // The flag is set and the handlers installed before echo is turned off, so a signal
        // arriving at any point afterwards finds settings to restore.
        terminalSaved = 1;
        for (size_t i = 0; i < std::size(kRestoreSignals); ++i) {
            struct sigaction action {};
            action.sa_handler = restoreTerminalAndDie;
            ::sigemptyset(&action.sa_mask);
            ::sigaction(kRestoreSignals[i], &action, &previous_[i]);
        }
        if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) restore();
    }
    ~EchoOff() { restore(); }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    void restore() {
        if (!terminalSaved) return;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        terminalSaved = 0;
        for (size_t i = 0; i < std::size(kRestoreSignals); ++i) ::sigaction(kRestoreSignals[i], &previous_[i], nullptr);
    }

    struct sigaction previous_[std::size(kRestoreSignals)] {};
};

}  // namespace

Result<std::string> readTrimmedLine(term::Output& prompted, int fd) {
    // The prompt before the answer must be visible before we block.
    prompted.flush();
    std::string line;
    char byte = 0;
    while (true) {
        ssize_t n = ::read(fd, &byte, 1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error{std::string("read /dev/stdin: ") + std::strerror(errno)};
        }
        if (n == 0 || byte == '\n') break;
        line.push_back(byte);
    }
    return std::string(trimSpace(line));
}

Result<std::string> readSecretLine(term::Output& prompted, int fd) {
    if (fd != STDIN_FILENO || !::isatty(fd)) return readTrimmedLine(prompted, fd);
    Result<std::string> line = Error{};
    {
        EchoOff echoOff;
        line = readTrimmedLine(prompted, fd);
    }
    prompted.write("\n");
    return line;
}

}  // namespace quillmar
