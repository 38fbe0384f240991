#pragma once
// Handing the profiling session to the profiled command: HTTP headers for
// curl, wget and HTTPie, environment variables for everything else.
#include <string>
#include <vector>
#include "term/output.h"
#include "commands/layers.h"

namespace quillmar::commands {

struct ProfiledCommand {
    std::vector<std::string> arguments;    // without the executable
    std::vector<std::string> environment;  // "NAME=value", each name once
};

// `executable` as typed: curl matches, /usr/bin/curl does not.
ProfiledCommand prepareProfiledCommand(const std::string& executable, const std::vector<std::string>& arguments,
                                       std::vector<std::string> environment, const std::string& session,
                                       const std::string& reference);

// True when sudo is told to keep the environment (-E or --preserve-env exactly).
bool preserveEnvEnabled(const std::vector<std::string>& arguments);

// The red warning for a sudo that drops QUILLMAR_SESSION; prints nothing otherwise.
void printSudoWarningIfNeeded(Output& out, const std::string& executable, const std::vector<std::string>& arguments);

}  // namespace quillmar::commands
