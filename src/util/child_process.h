#pragma once
// Running a command in the foreground: an argv array (never a shell), an
// explicit environment, the caller's standard input, and either the caller's
// output streams (standard output possibly sent to another of its
// descriptors) or none at all.
#include <string>
#include <vector>

namespace quillmar {

enum class ChildOutput { Inherit, Discard };

struct ChildOutcome {
    bool started = false;
    std::string startError;  // why it could not be started or waited for
    bool signaled = false;
    int exitStatus = 0;      // when it ended normally
    std::string signalName;  // "killed", "terminated", ... when signaled
    bool coreDumped = false;

    bool succeeded() const { return started && !signaled && exitStatus == 0; }
    // "exit status 3", "signal: killed", "signal: aborted (core dumped)" or the start error.
    std::string terminationText() const;
};

// Starts `path` with `argv` (argv[0] included) and exactly `environment`
// ("NAME=value" entries), then waits for it. With ChildOutput::Inherit the
// child's standard output is the caller's descriptor `outputFd` (standard
// error when the caller's standard output is promised to something else).
ChildOutcome runChild(const std::string& path, const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment, ChildOutput output, int outputFd);

// The process's own environment as "NAME=value" entries.
std::vector<std::string> processEnvironment();

// Sets NAME to value: every earlier entry of that name is dropped, so the
// child sees the variable once.
void setEnvironmentVariable(std::vector<std::string>& environment, const std::string& name, const std::string& value);

}  // namespace quillmar
