/*
 * Replaces stdout with a glibc cookie stream whose write function loops over write(2). It records
 * the errno of the first failure in firstFailure, so flushStandardOutput can report why output was
 * lost. watchStandardOutput has to run before output is written, and flushStandardOutput is meant
 * for the end.
 */
#include "cli/output_check.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace quillmar::cli {

namespace {

int firstFailure = 0;

ssize_t writeToStandardOutput(void*, const char* data, size_t size) {
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(STDOUT_FILENO, data + written, size - written);
        // A write interrupted by a signal is retried instead of being counted as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns zero has no errno, so it is recorded as EIO. Only the first
            // failure is kept.
            if (firstFailure == 0) firstFailure = n < 0 ? errno : EIO;
            return -1;
        }
        written += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(written);
}

}  // namespace

void watchStandardOutput() {
    cookie_io_functions_t functions{nullptr, writeToStandardOutput, nullptr, nullptr};
    FILE* checked = ::fopencookie(nullptr, "w", functions);
    if (checked == nullptr) return;  // stdout stays as it is, unchecked but working
    // The buffering stdio would choose for the descriptor.
    std::setvbuf(checked, nullptr, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
    // Anything already buffered in the old stream is sent before stdout is swapped.
    std::fflush(stdout);
    stdout = checked;
}

int flushStandardOutput() {
    const bool flushed = std::fflush(stdout) == 0;
    if (firstFailure != 0) return firstFailure;
    return flushed && !std::ferror(stdout) ? 0 : EIO;
}

}  // namespace quillmar::cli
