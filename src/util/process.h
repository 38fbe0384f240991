#pragma once
// Child processes: always an argv array, never a shell.
#include <string>
#include <vector>

#include "util/result.h"

namespace quillmar {

struct CapturedRun {
    int exitStatus = -1;    // -1 when killed by a signal
    std::string out;
    std::string err;
};

// A child started by startCapture, running while the caller does other work.
// Its output is read by finish(); one that is never finished is finished
// (read to the end and waited for) when the handle goes.
class StartedRun {
public:
    StartedRun(int pid, int outFd, int errFd) : pid_(pid), outFd_(outFd), errFd_(errFd) {}
    StartedRun(StartedRun&& other) noexcept;
    StartedRun& operator=(StartedRun&&) = delete;
    ~StartedRun();

    // Reads both streams to their end and waits for the child.
    CapturedRun finish();

private:
    int pid_;
    int outFd_;
    int errFd_;
};

// Starts `argv` (argv[0] looked up on PATH) with stdin from /dev/null and both
// output streams captured. Fails when the program cannot be started.
Result<StartedRun> startCapture(const std::vector<std::string>& argv);

// startCapture and finish in one.
Result<CapturedRun> runCapture(const std::vector<std::string>& argv);

// Finds an executable on PATH (or checks a path that contains a slash).
Result<std::string> lookPath(const std::string& file);

}  // namespace quillmar
