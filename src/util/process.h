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

// Runs `argv` (argv[0] looked up on PATH) with stdin from /dev/null, capturing
// both output streams. Fails when the program cannot be started.
Result<CapturedRun> runCapture(const std::vector<std::string>& argv);

// Finds an executable on PATH (or checks a path that contains a slash).
Result<std::string> lookPath(const std::string& file);

}  // namespace quillmar
