// `quillmar run`: profiles one execution of a command.
#include <algorithm>
#include "commands/layers.h"
#include <cstdio>
#include <random>

#include <fmt/format.h>

#include "backend/run_arguments.h"
#include "backend/run_php_setup.h"
#include "backend/run_profiling_hash.h"
#include "cli/root.h"
#include "commands/common.h"
#include "commands/registry.h"
#include "commands/run/exec.h"
#include "commands/run/handoff.h"
#include "commands/run/preconditions.h"
#include "commands/run/summary.h"
#include "util/child_process.h"
#include "util/process.h"

namespace quillmar::commands {

namespace {

constexpr const char* kRunLongText =
    R"(Run the given command and modify it to start profiling with the Quillmar Profiler.
For a PHP CLI script the environment variables that start the profiler are set;
when executing curl and wget the appropriate HTTP headers are added.

Example:
  Collect a profile for a PHP commandline script:
    quillmar run [acme/myproject42] php script.php arg1

  Collect a profile for an API call using curl:
    quillmar run [acme/myproject42] curl https://example.com/api/users

  Collect a profile for a PHP commandline script (with httpd user):
    quillmar run [acme/myproject42] sudo --preserve-env -u www-data php script.php arg1

Notes:
  All flags must be passed directly after the "run" subcommand and before the
  project name, because otherwise they are passed onto the executed command.

  Exit codes are passed from the executed command back to the calling shell on
  systems that support this (Linux). On Darwin/MacOS the exit code 4 is returned
  when an error occurred during the execution of the command.)";


int drawSamplingNumber() {
    std::random_device seed;
    std::mt19937 generator(seed());
    return std::uniform_int_distribution<int>(0, 99)(generator);
}

void printProjectNotInferred(Output& out, const GlobalSettings& settings, const std::string& executable) {
    std::string rendered = fmt::format(
        "No valid project name was specified and inferring a project from the '{}' command implicitly failed. "
        "Specify a project explicitly:\n\n"
        "  quillmar run acme/myproject42 php myscript.php\n\n"
        "You currently have the following projects configured:\n",
        executable);
    for (const auto& [name, app] : settings.Applications) rendered += "  - " + name + "\n";
    rendered += "\nIf a project is missing from the list, the list of projects needs can be updated by running:\n\n"
           "  quillmar import\n\n";
    rendered += "Visit " + importSettingsPageURL(settings.Endpoint()) + " for more information.\n\n";
    rendered += "Skipping profiling, but executing command.\n";
    out.write(rendered);
}

// The session and reference of this run, or an empty session when the run is
// not profiled; prints why not.
ProfilingHash requestProfilingHashFor(Output& out, const GlobalSettings& settings, const SetupDataProvider& provider,
                                      const std::string& projectName, const std::string& executable) {
    if (auto checked = ValidateProfilingPreconditions(out, settings, provider, projectName, executable); !checked) {
        out.write("ERROR: " + checked.errorText() + "\nSkipping profiling, but executing command.\n");
        return {};
    }
    auto hash = RequestProfilingHash(settings, projectName);
    if (!hash) {
        out.write("ERROR while generating profiling token: " + hash.errorText() +
              "\nSkipping profiling, but executing command.\n");
        return {};
    }
    return *hash;
}

void run(cli::Invocation& inv) {
    Output& out = inv.out;
    int64_t sampling = std::clamp<int64_t>(inv.flagInt("sampling"), 0, 100);
    bool chatty = inv.flagBool("output");
    std::string format = inv.flagBool("json") ? "json" : inv.flagString("format");
    if (inv.args.empty()) {
        out.write("Command to profile is missing.\n"
              "Append the command arguments to 'quillmar run', for example:\n"
              "  quillmar run acme/myproject42 php myscript.php\n");
        throw cli::NewUsageError(2, "Missing arguments");
    }

    GlobalSettings settings = loadSettingsWithNotice(out, SettingsNotice::RunningTraces);
    std::vector<std::string> envs = processEnvironment();

    CommandLineArgumentsParser parser(settings);
    auto parsed = parser.ParseArguments(inv.args);
    if (!parsed) throw cli::NewUsageError(2, parsed.errorText());
    std::string projectName = parsed->projectName;
    const std::string& executable = parsed->executable;

    auto absoluteExecutablePath = lookPath(executable);
    if (!absoluteExecutablePath) {
        if (!projectName.empty())
            throw cli::NewCommandError(3, "Invalid command name: " + absoluteExecutablePath.errorText());
        throw cli::NewCommandError(3, "No valid project name was specified. Assuming '" + executable +
                                          "' is the command name, which is not valid:\n" +
                                          absoluteExecutablePath.errorText());
    }

    auto setupDataProvider = getSetupDataProviderForExecutable(executable);
    if (projectName.empty()) {
        if (auto inferred = parser.InferApplicationNameFromCommand(executable, parsed->commandArguments,
                                                                   *setupDataProvider))
            projectName = *inferred;
    }

    ProfilingHash hash;
    bool effectiveShowDetails = false;
    auto app = settings.Applications.find(projectName);
    if (app != settings.Applications.end()) {
        effectiveShowDetails = resolveShowDetailsAvailability(out, settings, inv.flagBool("show-details"), app->second);
        hash = requestProfilingHashFor(out, settings, *setupDataProvider, projectName, executable);
    } else {
        printProjectNotInferred(out, settings, executable);
    }

    bool profile = drawSamplingNumber() < sampling && !hash.Session.empty();
    ProfiledCommand command{parsed->commandArguments, std::move(envs)};
    if (profile)
        command = prepareProfiledCommand(executable, parsed->commandArguments, std::move(command.environment),
                                         hash.Session, hash.Uuid);
    printSudoWarningIfNeeded(out, executable, parsed->commandArguments);
    auto commandReturn = Exec(out, *absoluteExecutablePath, command.arguments, command.environment, chatty);

    if (profile) {
        awaitTraceSummary(out, settings, projectName, app->second, hash.Uuid,
                          runSummaryOptions{format, effectiveShowDetails, chatty});
    } else if (!chatty) {
        printProgramOutputHint(out, projectName);
    }
    if (commandReturn) throw *commandReturn;
}

}  // namespace

void registerRunCommand(cli::Command& root) {
    auto command = std::make_unique<cli::Command>("run [flags] [project] <command> [<command_arg>...]",
                                                  "Trigger profiling for a given command");
    command->longText = kRunLongText;
    command->args = cli::ArgsRule::any();
    command->stopAtFirstPositional = true;
    command->addIntFlag("sampling", 0, 100,
                        "Sampling rate to trigger a quillmar trace with or not. This is useful if you execute a "
                        "cronjob wrapped with \"quillmar run\" and don't want to trigger a callgraph trace on every "
                        "run.");
    command->addBoolFlag("output", 'o', false, "Show output from stdout/stderr on the screen. Suppressed by default.");
    command->addBoolFlag("show-details", 0, false,
                         "Show markdown trace details in the CLI output. Suppressed by default.");
    command->addStringFlag("format", 0, "text", "Print trace results as 'text' or 'json'.");
    command->flagValueCandidates["format"] = {"text", "json"};
    command->addBoolFlag("json", 0, false, "Print trace results as JSON (the same as --format json).");
    command->handler = run;
    cli::addRootCommand(root, "core", std::move(command));
}

}  // namespace quillmar::commands
