/*
 * Hands the profiling session and reference to a command before it runs. curl, wget and http get
 * them as request headers, and any other executable gets QUILLMAR_SESSION and QUILLMAR_REF
 * environment variables. It also warns when sudo would drop that environment.
 */
#include "commands/run/handoff.h"

#include "term/style.h"
#include "util/child_process.h"

namespace quillmar::commands {

ProfiledCommand prepareProfiledCommand(const std::string& executable, const std::vector<std::string>& arguments,
                                       std::vector<std::string> environment, const std::string& session,
                                       const std::string& reference) {
    ProfiledCommand command{{}, std::move(environment)};
    // curl and wget get their headers placed before the user's arguments. http gets them appended
    // after, in NAME:value item form, profiler header first.
    if (executable == "curl") {
        command.arguments = {"-H", "X-QUILLMAR-REF: " + reference, "-H", "X-QUILLMAR-PROFILER: " + session};
        command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    } else if (executable == "wget") {
        command.arguments = {"--header=X-QUILLMAR-REF: " + reference, "--header=X-QUILLMAR-PROFILER: " + session};
        command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    } else if (executable == "http") {
        command.arguments = arguments;
        command.arguments.push_back("X-QUILLMAR-PROFILER:" + session);
        command.arguments.push_back("X-QUILLMAR-REF:" + reference);
    } else {
        // Any other executable keeps its arguments unchanged, and the two variables are set in the
        // environment the command was given by value.
        command.arguments = arguments;
        setEnvironmentVariable(command.environment, "QUILLMAR_SESSION", session);
        setEnvironmentVariable(command.environment, "QUILLMAR_REF", reference);
    }
    return command;
}

bool preserveEnvEnabled(const std::vector<std::string>& arguments) {
    // Only exact matches count: combined short flags such as -Eu, or --preserve-env=LIST, do not.
    for (const auto& argument : arguments)
        if (argument == "-E" || argument == "--preserve-env") return true;
    return false;
}

void printSudoWarningIfNeeded(Output& out, const std::string& executable, const std::vector<std::string>& arguments) {
    // Only an executable named exactly sudo, without -E or --preserve-env, gets the warning. The
    // warning is red and starts on a new line.
    if (executable != "sudo" || preserveEnvEnabled(arguments)) return;
    std::string warning = "\n";
    warning.append(kRed);
    warning +=
        "[Quillmar] WARNING: sudo does not pass on the environment variable QUILLMAR_SESSION required for activating "
        "the profiling to the command. You have to preserve the environment variables by passing -E or "
        "--preserve-env flag to sudo.";
    warning.append(kReset);
    out.write(warning);
}

}  // namespace quillmar::commands
