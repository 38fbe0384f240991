/*
 * Runs the profiled command as a child process and maps how it ended to the CLI's result. That
 * result is nothing on success and otherwise a command error carrying the child's termination
 * text.
 */
#include "commands/run/exec.h"

#include "util/child_process.h"

namespace quillmar::commands {

std::optional<cli::CommandError> Exec(Output& out, const std::string& absoluteExecutablePath,
                                      const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment, bool chatty, int outputFd) {
    // argv[0] is the absolute executable path, followed by the user's arguments.
    std::vector<std::string> argv{absoluteExecutablePath};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Whatever the CLI printed so far must come before the child's output.
    out.flush();
    auto outcome = runChild(absoluteExecutablePath, argv, environment,
                            chatty ? ChildOutput::Inherit : ChildOutput::Discard, outputFd);
    if (outcome.succeeded()) return std::nullopt;

    // Without -o the child's output was discarded, so a hint to rerun with -o is printed first.
    if (!chatty)
        out.write("Re-run this command with the output flag 'quillmar run -o ...' to show stdout/stderr streams to "
                  "find the error.\n");
    // A child that never started gets the StartFailed status instead of a passed-through one.
    if (!outcome.started) return cli::NewCommandError(cli::ExitStatus::StartFailed, outcome.terminationText());
    // 255 for a child a signal ended.
    return cli::CommandError::passedThrough(outcome.signaled ? -1 : outcome.exitStatus, outcome.terminationText());
}

}  // namespace quillmar::commands
