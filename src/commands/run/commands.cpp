// `quillmar run`: profiles one execution of a command.
#include <algorithm>
#include "commands/layers.h"
#include <cstdio>
#include <random>
#include <optional>

#include <fmt/format.h>

#include "backend/project_budgets.h"
#include "backend/run_arguments.h"
#include "backend/run_php_setup.h"
#include "backend/run_profiling_hash.h"
#include "cli/root.h"
#include "commands/common.h"
#include "commands/registry.h"
#include "commands/run/exec.h"
#include "commands/run/handoff.h"
#include "commands/run/preconditions.h"
#include "commands/run/budget.h"
#include "commands/run/budget_report.h"
#include "commands/run/summary.h"
#include "commands/run/wait_duration.h"
#include "util/child_process.h"
#include "util/process.h"

namespace quillmar::commands {

namespace {

constexpr int kMaxRepeat = 20;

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

// Whether a profiling hash may be requested for the project; prints why not.
bool profilingPreconditionsMet(Output& out, const GlobalSettings& settings, const SetupDataProvider& provider,
                               const std::string& projectName, const std::string& executable) {
    if (auto checked = ValidateProfilingPreconditions(out, settings, provider, projectName, executable); !checked) {
        out.write("ERROR: " + checked.errorText() + "\nSkipping profiling, but executing command.\n");
        return false;
    }
    return true;
}

// The session and reference of one run, or an empty session when the backend
// gave none; prints why not.
ProfilingHash requestProfilingHashFor(Output& out, const GlobalSettings& settings, const std::string& projectName) {
    auto hash = RequestProfilingHash(settings, projectName);
    if (!hash) {
        out.write("ERROR while generating profiling token: " + hash.errorText() +
              "\nSkipping profiling, but executing command.\n");
        return {};
    }
    return *hash;
}

// The flags of `run` that need more than the parser's checks; usage errors
// (status 1) before anything else happens.
struct runFlags {
    std::vector<Budget> budgets;
    int repeat = 1;
    int waitSeconds = 0;
};

runFlags readRunFlags(const cli::Invocation& inv) {
    runFlags flags;
    for (const std::string& expression : inv.flagStrings("budget")) {
        auto budget = parseBudgetExpression(expression);
        if (!budget) throw cli::NewUsageError(cli::ExitStatus::BadInput, budget.errorText());
        flags.budgets.push_back(*budget);
    }
    const int64_t repeat = inv.flagInt("repeat");
    if (repeat < 1 || repeat > kMaxRepeat)
        throw cli::NewUsageError(cli::ExitStatus::BadInput, fmt::format("invalid --repeat {}: profile from 1 to {} times", repeat, kMaxRepeat));
    flags.repeat = static_cast<int>(repeat);
    auto seconds = parseWaitDuration(inv.flagString("wait"));
    if (!seconds) throw cli::NewUsageError(cli::ExitStatus::BadInput, seconds.errorText());
    flags.waitSeconds = *seconds;
    return flags;
}

// The project file's budgets, checked; which of them apply is decided once
// the command to profile is known.
struct fileBudgetPattern {
    std::string pattern;
    std::vector<Budget> budgets;
};

std::vector<fileBudgetPattern> readProjectFileBudgets() {
    auto read = ReadProjectBudgetsFromWorkingDirectory();
    if (!read) throw cli::NewCommandError(cli::ExitStatus::BadInput, read.errorText());
    std::vector<fileBudgetPattern> patterns;
    for (const auto& [pattern, expressions] : read->patterns) {
        fileBudgetPattern checked{pattern, {}};
        for (const std::string& expression : expressions) {
            auto budget = parseBudgetExpression(expression);
            if (!budget) throw cli::NewCommandError(cli::ExitStatus::BadInput, read->file + ": " + budget.errorText());
            checked.budgets.push_back(*budget);
        }
        patterns.push_back(std::move(checked));
    }
    return patterns;
}

// The budgets of the patterns that match one of the command's arguments (in
// the file's order, a later pattern overriding an earlier one's metric), with
// the --budget flags on top.
std::vector<Budget> budgetsInForce(const std::vector<fileBudgetPattern>& patterns,
                                   const std::vector<std::string>& commandArguments, const std::vector<Budget>& flags) {
    std::vector<Budget> fromFile;
    for (const auto& pattern : patterns) {
        const bool matches = std::any_of(commandArguments.begin(), commandArguments.end(), [&](const std::string& word) {
            return matchesBudgetPattern(pattern.pattern, word);
        });
        if (matches) fromFile = mergeBudgets(fromFile, pattern.budgets);
    }
    return mergeBudgets(fromFile, flags);
}

void run(cli::Invocation& inv) {
    Output& out = inv.out;
    const runFlags flags = readRunFlags(inv);
    int64_t sampling = std::clamp<int64_t>(inv.flagInt("sampling"), 0, 100);
    bool chatty = inv.flagBool("output");
    std::string format = inv.flagBool("json") ? "json" : inv.flagString("format");
    if (inv.args.empty()) {
        out.write("Command to profile is missing.\n"
              "Append the command arguments to 'quillmar run', for example:\n"
              "  quillmar run acme/myproject42 php myscript.php\n");
        throw cli::NewUsageError(cli::ExitStatus::RequestNotFormed, "Missing arguments");
    }
    const std::vector<fileBudgetPattern> fileBudgets = readProjectFileBudgets();

    GlobalSettings settings = loadSettingsWithNotice(out, SettingsNotice::RunningTraces);
    std::vector<std::string> envs = processEnvironment();

    CommandLineArgumentsParser parser(settings);
    auto parsed = parser.ParseArguments(inv.args);
    if (!parsed) throw cli::NewUsageError(cli::ExitStatus::RequestNotFormed, parsed.errorText());
    std::string projectName = parsed->projectName;
    const std::string& executable = parsed->executable;

    auto absoluteExecutablePath = lookPath(executable);
    if (!absoluteExecutablePath) {
        if (!projectName.empty())
            throw cli::NewCommandError(cli::ExitStatus::WriteFailed, "Invalid command name: " + absoluteExecutablePath.errorText());
        throw cli::NewCommandError(cli::ExitStatus::WriteFailed, "No valid project name was specified. Assuming '" + executable +
                                          "' is the command name, which is not valid:\n" +
                                          absoluteExecutablePath.errorText());
    }
    const std::vector<Budget> budgets = budgetsInForce(fileBudgets, parsed->commandArguments, flags.budgets);

    auto setupDataProvider = getSetupDataProviderForExecutable(executable);
    if (projectName.empty()) {
        if (auto inferred = parser.InferApplicationNameFromCommand(executable, parsed->commandArguments,
                                                                   *setupDataProvider))
            projectName = *inferred;
    }

    bool effectiveShowDetails = false;
    bool hashAllowed = false;
    auto app = settings.Applications.find(projectName);
    if (app != settings.Applications.end()) {
        effectiveShowDetails = resolveShowDetailsAvailability(out, settings, inv.flagBool("show-details"), app->second);
        hashAllowed = profilingPreconditionsMet(out, settings, *setupDataProvider, projectName, executable);
    } else {
        printProjectNotInferred(out, settings, executable);
    }

    const runSummaryOptions options{format, effectiveShowDetails, chatty, flags.waitSeconds};
    runResults results;
    results.repeated = flags.repeat > 1;
    std::optional<cli::CommandError> commandReturn;
    std::string notJudged;  // why budgets cannot be judged
    for (int runNumber = 1; runNumber <= flags.repeat; ++runNumber) {
        ProfilingHash hash = hashAllowed ? requestProfilingHashFor(out, settings, projectName) : ProfilingHash{};
        bool profile = drawSamplingNumber() < sampling && !hash.Session.empty();
        ProfiledCommand command{parsed->commandArguments, envs};
        if (profile)
            command = prepareProfiledCommand(executable, parsed->commandArguments, std::move(command.environment),
                                             hash.Session, hash.Uuid);
        if (runNumber == 1) printSudoWarningIfNeeded(out, executable, parsed->commandArguments);
        commandReturn = Exec(out, *absoluteExecutablePath, command.arguments, command.environment, chatty);

        if (!profile) {
            if (!chatty) printProgramOutputHint(out, projectName);
            notJudged = "the command ran without profiling";
            break;
        }
        const std::string runNote = results.repeated ? fmt::format(" (run {} of {})", runNumber, flags.repeat) : "";
        awaitedTraces awaited = awaitTraces(out, settings, projectName, app->second, hash.Uuid, options, runNote);
        if (awaited.outcome != traceWait::Arrived) {
            notJudged = awaited.outcome == traceWait::RequestFailed
                            ? "the trace could not be fetched"
                            : fmt::format("no trace arrived within {}s (a longer --wait may help)", flags.waitSeconds);
            break;
        }
        results.answers.push_back(std::move(awaited.answer));
        if (commandReturn) break;
    }

    if (notJudged.empty()) {
        if (!budgets.empty()) results.budgets = judgeBudgets(budgets, judgedTraces(results.answers));
        renderRunResults(out, settings, projectName, results, options);
    }
    if (commandReturn) throw *commandReturn;
    if (budgets.empty()) return;
    if (!notJudged.empty()) throw cli::NewCommandError(cli::ExitStatus::BudgetsNotJudged, "Budgets could not be judged: " + notJudged + ".");
    if (!allBudgetsPassed(results.budgets))
        throw cli::NewCommandError(cli::ExitStatus::BudgetExceeded, formatExceededBudgets(results.budgets));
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
    command->findFlag("format")->suggests({"text", "json"});
    command->addBoolFlag("json", 0, false, "Print trace results as JSON (the same as --format json).");
    command->addStringArrayFlag(
        "budget", 0,
        "Performance budget METRIC=LIMIT, repeatable; the limit is a maximum. Metrics: wall (the trace's wall time), "
        "a layer key such as sql, http or cache (a layer the trace does not have counts as 0 ms), bottlenecks "
        "(their count) and impact (the largest bottleneck impact in percent). Times take ms or s (wall=300ms, "
        "sql=0.1s), the others a plain number (bottlenecks=2, impact=30). Adds to and overrides the budgets of "
        ".quillmar.json. Exit status 13 when a budget is exceeded, 14 when budgets cannot be judged (the run was "
        "not profiled or no trace arrived); the profiled command's own failure status comes first.");
    command->addIntFlag("repeat", 0, 1,
                        "Profile the command this many times (1-20) and judge the median of each metric; the "
                        "summary shows the median trace and the spread (min-max) of each metric.");
    command->addStringFlag("wait", 0, "5s",
                           "How long to wait for the backend to process a trace, such as 30s, 2m or 1m30s (at most "
                           "60m); it is asked once a second.");
    command->handler = run;
    cli::addRootCommand(root, cli::HelpGroup::Core, 34, std::move(command));
}

}  // namespace quillmar::commands
