#include "commands/run/exec.h"
#include "commands/layers.h"

#include <cstdio>

#include "util/child_process.h"

namespace quillmar::commands {

std::optional<cli::CommandError> Exec(Output& out, const std::string& absoluteExecutablePath,
                                      const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment, bool chatty) {
    std::vector<std::string> argv{absoluteExecutablePath};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Whatever the CLI printed so far must come before the child's output.
    out.flush();
    auto outcome = runChild(absoluteExecutablePath, argv, environment,
                            chatty ? ChildOutput::Inherit : ChildOutput::Discard);
    if (outcome.succeeded()) return std::nullopt;

    int status = !outcome.started ? 4 : outcome.signaled ? -1 : outcome.exitStatus;
    if (!chatty)
        out.write("Re-run this command with the output flag 'quillmar run -o ...' to show stdout/stderr streams to "
                   "find the error.\n");
    return cli::NewCommandError(status, outcome.terminationText());
}

}  // namespace quillmar::commands
