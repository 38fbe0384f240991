#pragma once
// Running the profiled command and turning its end into the CLI's status.
#include <optional>
#include <string>
#include <vector>

#include "cli/errors.h"
#include "commands/layers.h"
#include "term/output.h"

namespace quillmar::commands {

// Nothing when the command ended with status 0; otherwise the error carrying
// its termination text and status (its own, -1 for a signal, 4 when it could
// not be started). `chatty` (-o) connects its output to the CLI's, its
// standard output to the CLI's descriptor `outputFd`.
std::optional<cli::CommandError> Exec(Output& out, const std::string& absoluteExecutablePath,
                                      const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment, bool chatty, int outputFd);

}  // namespace quillmar::commands
