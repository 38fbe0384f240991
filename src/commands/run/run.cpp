// `quillmar run`: profiles one execution of a command.
#include "commands/run/run.h"

#include <algorithm>
#include <optional>
#include <random>

#include <fmt/format.h>

#include "backend/project_budgets.h"
#include "backend/run_arguments.h"
#include "backend/run_php_setup.h"
#include "backend/run_profiling_hash.h"
#include "commands/common.h"
#include "commands/run/budget.h"
#include "commands/run/budget_report.h"
#include "commands/run/exec.h"
#include "commands/run/handoff.h"
#include "commands/run/preconditions.h"
#include "commands/run/run_view.h"
#include "commands/run/trace_wait.h"
#include "commands/run/wait_duration.h"
#include "util/child_process.h"
#include "util/process.h"

namespace quillmar::commands {

namespace {

// Printed after every message that ends in running the command without profiling.
constexpr const char* kSkippingProfiling = "Skipping profiling, but executing command.\n";

// A fresh draw from 0–99 on each run. The run is profiled when the draw is below the clamped
// --sampling, so 100 profiles every run and 0 profiles none.
int drawSamplingNumber() {
    std::random_device seed;
    std::mt19937 generator(seed());
    return std::uniform_int_distribution<int>(0, 99)(generator);
}

// Lists every configured project name so the user can pick one, and ends with the notice that the
// command still runs.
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
    rendered += kSkippingProfiling;
    out.write(rendered);
}

// The flags of `run` that need more than the parser's checks; usage errors
// (status 1) before anything else happens.
struct RunFlags {
    std::vector<Budget> budgets;
    int waitSeconds = 0;
};

// Each --budget expression and --wait are parsed first. The first bad one throws a BadInput usage
// error before any settings are loaded or the command runs.
RunFlags readRunFlags(const RunOptions& options) {
    RunFlags flags;
    for (const std::string& expression : options.budgets) {
        auto budget = parseBudgetExpression(expression);
        if (!budget) throw cli::NewUsageError(cli::ExitStatus::BadInput, budget.errorText());
        flags.budgets.push_back(*budget);
    }
    auto seconds = parseWaitDuration(options.wait);
    if (!seconds) throw cli::NewUsageError(cli::ExitStatus::BadInput, seconds.errorText());
    flags.waitSeconds = *seconds;
    return flags;
}

// The project file's budgets, checked; which of them apply is decided once
// the command to profile is known.
struct FileBudgetPattern {
    std::string pattern;
    std::vector<Budget> budgets;
};

// A project file that is not JSON has no budgets, as it has no project; the
// warning keeps a CI job from passing on budgets it never read.
std::vector<FileBudgetPattern> readProjectFileBudgets(const cli::Context& context) {
    // If the project file cannot be read, the command fails. If it is read but is not JSON, only a
    // warning is given.
    auto read = ReadProjectBudgetsFromWorkingDirectory();
    if (!read) throw cli::NewCommandError(cli::ExitStatus::BadInput, read.errorText());
    if (!read->parseError.empty())
        context.warn("Warning: " + read->file + " is not valid JSON, so no budgets were read from it: " +
                     read->parseError);
    std::vector<FileBudgetPattern> patterns;
    for (const auto& [pattern, expressions] : read->patterns) {
        FileBudgetPattern checked{pattern, {}};
        for (const std::string& expression : expressions) {
            auto budget = parseBudgetExpression(expression);
            // A malformed expression in the file fails the whole command, with the file name in
            // front of the message; it is not skipped.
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
std::vector<Budget> budgetsInForce(const std::vector<FileBudgetPattern>& patterns,
                                   const std::vector<std::string>& commandArguments, const std::vector<Budget>& flags) {
    std::vector<Budget> fromFile;
    for (const auto& pattern : patterns) {
        // A pattern applies when at least one command argument matches it. With no arguments, no
        // pattern from the file applies.
        const bool matches = std::any_of(commandArguments.begin(), commandArguments.end(), [&](const std::string& word) {
            return matchesBudgetPattern(pattern.pattern, word);
        });
        if (matches) fromFile = mergeBudgets(fromFile, pattern.budgets);
    }
    return mergeBudgets(fromFile, flags);
}

// The session and reference of one run; an empty session, and `withoutReason`
// saying why, when none may be used.
struct Profiling {
    ProfilingHash hash;
    std::string withoutReason;
};

// A failed request prints its error and the skipping notice here. An empty session is returned as
// a reason without printing anything.
Profiling requestProfiling(Output& out, const GlobalSettings& settings, const std::string& projectName) {
    auto hash = RequestProfilingHash(settings, projectName);
    if (!hash) {
        out.write("ERROR while generating profiling token: " + hash.errorText() + "\n" + kSkippingProfiling);
        return {{}, "the profiling token could not be generated: " + hash.errorText()};
    }
    // A hash that arrived without a session cannot be used, so that run is treated as unprofiled.
    if (hash->Session.empty()) return {{}, "the backend gave no profiling session"};
    return {*hash, {}};
}

}  // namespace

cli::ViewPtr run(const RunOptions& options, cli::Context& context) {
    Output& out = context.out;
    // Flags are checked before the project file, the settings or the environment are read.
    const RunFlags flags = readRunFlags(options);
    // Out-of-range sampling is clamped: 150 becomes 100 and -5 becomes 0.
    const int64_t sampling = std::clamp<int64_t>(options.sampling, 0, 100);
    const bool chatty = options.output;
    if (options.words.empty()) {
        out.write("Command to profile is missing.\n"
                  "Append the command arguments to 'quillmar run', for example:\n"
                  "  quillmar run acme/myproject42 php myscript.php\n");
        // The example is printed first, then the RequestNotFormed usage error is thrown.
        throw cli::NewUsageError(cli::ExitStatus::RequestNotFormed, "Missing arguments");
    }
    // Read once, before the loop. Which patterns apply is decided only after the command arguments
    // are parsed.
    const std::vector<FileBudgetPattern> fileBudgets = readProjectFileBudgets(context);

    GlobalSettings settings = loadSettingsWithNotice(out, SettingsNotice::RunningTraces);
    std::vector<std::string> envs = processEnvironment();

    CommandLineArgumentsParser parser(settings);
    auto parsed = parser.ParseArguments(options.words);
    if (!parsed) throw cli::NewUsageError(cli::ExitStatus::RequestNotFormed, parsed.errorText());
    std::string projectName = parsed->projectName;
    const std::string& executable = parsed->executable;

    // The executable must be found by lookPath. When no project was named, the message adds that
    // the first word was taken as the command.
    auto absoluteExecutablePath = lookPath(executable);
    if (!absoluteExecutablePath) {
        if (!projectName.empty())
            throw cli::NewCommandError(cli::ExitStatus::WriteFailed,
                                       "Invalid command name: " + absoluteExecutablePath.errorText());
        throw cli::NewCommandError(cli::ExitStatus::WriteFailed, "No valid project name was specified. Assuming '" +
                                                                     executable + "' is the command name, which is not valid:\n" +
                                                                     absoluteExecutablePath.errorText());
    }
    // File patterns are matched against the parsed command arguments, not the project name.
    const std::vector<Budget> budgets = budgetsInForce(fileBudgets, parsed->commandArguments, flags.budgets);

    auto setupDataProvider = getSetupDataProviderForExecutable(executable);
    // Inference runs only when no project was named. If it fails, the name stays empty, and the
    // settings lookup below decides what happens next.
    if (projectName.empty()) {
        if (auto inferred = parser.InferApplicationNameFromCommand(executable, parsed->commandArguments,
                                                                   *setupDataProvider))
            projectName = *inferred;
    }

    RunReport report;
    report.format = options.format;
    report.showsProgramOutput = chatty;
    std::string unprofiledReason;  // why no profiling hash is requested
    auto app = settings.Applications.find(projectName);
    // Only a configured project gets the show-details and precondition checks. A failed check is
    // printed and kept as the reason, so no run below requests a hash.
    if (app != settings.Applications.end()) {
        report.showDetails = resolveShowDetailsAvailability(out, settings, options.showDetails, app->second);
        if (auto checked = ValidateProfilingPreconditions(out, settings, *setupDataProvider, projectName, executable);
            !checked) {
            out.write("ERROR: " + checked.errorText() + "\n" + kSkippingProfiling);
            unprofiledReason = checked.errorText();
        }
    } else {
        printProjectNotInferred(out, settings, executable);
        unprofiledReason = "no project was named or inferred from the command";
    }

    // The first field is true only for --format text.
    const TraceWaitOptions waitOptions{options.format == "text", chatty, flags.waitSeconds};
    RunResults& results = report.results;
    results.repeated = options.repeat > 1;
    std::optional<cli::CommandError> commandReturn;
    std::string notJudged;  // why budgets cannot be judged
    for (int64_t runNumber = 1; runNumber <= options.repeat; ++runNumber) {
        // Each run starts from the shared reason. When there is none, the run requests its own
        // hash, so every run gets a fresh session and reference.
        Profiling profiling{{}, unprofiledReason};
        if (unprofiledReason.empty()) profiling = requestProfiling(out, settings, projectName);
        // Both conditions are needed: a run that sampling leaves out and a run without a usable
        // hash both execute the command plainly.
        const bool profile = drawSamplingNumber() < sampling && profiling.withoutReason.empty();
        // Starts as the plain arguments and environment. For a profiled run only,
        // prepareProfiledCommand replaces both and takes the environment by move.
        ProfiledCommand command{parsed->commandArguments, envs};
        if (profile)
            command = prepareProfiledCommand(executable, parsed->commandArguments, std::move(command.environment),
                                             profiling.hash.Session, profiling.hash.Uuid);
        // The sudo warning is printed once, before the first run.
        if (runNumber == 1) printSudoWarningIfNeeded(out, executable, parsed->commandArguments);
        // Taken just before the command starts, this time later becomes the trace's RecordedAt in
        // the run history.
        const UtcTime startedAt = nowUtc();
        commandReturn = Exec(out, *absoluteExecutablePath, command.arguments, command.environment, chatty,
                             context.childOutputFd);

        // An unprofiled run ends the loop at once, so later repetitions are not executed. The
        // reason is the hash or precondition one if there is one; otherwise it is sampling.
        if (!profile) {
            if (!chatty) printProgramOutputHint(out, projectName);
            notJudged = "the command ran without profiling";
            report.reason = profiling.withoutReason.empty() ? "--sampling left the command unprofiled"
                                                            : profiling.withoutReason;
            break;
        }
        const std::string runNote = results.repeated ? fmt::format(" (run {} of {})", runNumber, options.repeat) : "";
        // app points at a configured project here. A run is profiled only when unprofiledReason is
        // empty, and that requires the lookup to have found the project.
        AwaitedTraces awaited =
            awaitTraces(out, settings, projectName, app->second, profiling.hash.Uuid, waitOptions, runNote);
        // A failed fetch and a wait that runs out both stop the loop with profiled set, because
        // the command did run with profiling.
        if (awaited.outcome == TraceWait::RequestFailed) {
            notJudged = "the trace could not be fetched";
            report.reason = notJudged + ": " + awaited.error;
            report.profiled = true;
            break;
        }
        if (awaited.outcome == TraceWait::StoppedWaiting) {
            // For example, a wait of 5 seconds gives "no trace arrived within 5s".
            notJudged = fmt::format("no trace arrived within {}s (a longer --wait may help)", flags.waitSeconds);
            report.reason = notJudged;
            report.profiled = true;
            report.traceStatusUrl = traceStatusURL(settings, projectName, profiling.hash.Uuid);
            break;
        }
        // Answers and start times are pushed together, so startedAt stays index-aligned with
        // answers.
        results.answers.push_back(std::move(awaited.answer));
        results.startedAt.push_back(startedAt);
        // When the command failed, no further repetitions run, but the trace of this run is kept
        // first.
        if (commandReturn) break;
    }

    // Budgets are judged only when every executed run delivered a trace; each answer's first trace
    // is the one judged.
    if (notJudged.empty() && !budgets.empty()) results.budgets = judgeBudgets(budgets, judgedTraces(results.answers));
    // The command's own failure comes first, then the budgets'.
    std::optional<cli::CommandError> failure = commandReturn;
    // Unless the command itself failed, budgets that could not be judged give BudgetsNotJudged,
    // and exceeded budgets give BudgetExceeded with the formatted list.
    if (!failure && !budgets.empty()) {
        if (!notJudged.empty())
            failure = cli::NewCommandError(cli::ExitStatus::BudgetsNotJudged,
                                           "Budgets could not be judged: " + notJudged + ".");
        else if (!allBudgetsPassed(results.budgets))
            failure = cli::NewCommandError(cli::ExitStatus::BudgetExceeded, formatExceededBudgets(results.budgets));
    }
    // With requireBudgets set, having no applicable budget also fails, unless an earlier failure
    // was already chosen.
    if (!failure && budgets.empty() && options.requireBudgets)
        failure = cli::NewCommandError(cli::ExitStatus::BudgetsNotJudged,
                                       "Budgets could not be judged: none were given with --budget, and no budget "
                                       "of .quillmar.json applies to this command.");
    // Settings and the project name are moved into the report only here, because nothing below
    // reads them.
    report.settings = std::move(settings);
    report.projectName = std::move(projectName);
    cli::ViewPtr view = runView(std::move(report));
    // The failure is carried on the view, so the summary is shown before the command ends with
    // that status.
    view->failure = std::move(failure);
    return view;
}

}  // namespace quillmar::commands
