// `quillmar run`: its declaration.
#include "cli/declare.h"
#include "cli/root.h"
#include "commands/registry.h"
#include "commands/run/run.h"
#include "commands/run/run_view.h"

namespace quillmar::commands {

namespace {

// Long help text for `run`. Its note that flags must come before the project name matches
// stopAtFirstPositional being set on the command below.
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

// The three forms of the document: the traces of one run; those of repeated
// runs with their spread and budgets; why no trace is shown.
std::vector<RunReport> runDocumentSamples() {
    // Sample reports for the --json document, one per form. single has one answer holding one
    // trace, and judged copies it, then adds repeated and one budget. unshown has no answers, only
    // a reason and a status URL.
    RunReport single;
    single.results.answers.resize(1);
    single.results.answers[0].Traces.resize(1);
    // Copied after the resizes so the judged sample also has one answer with one trace.
    RunReport judged = single;
    judged.results.repeated = true;
    judged.results.budgets.resize(1);
    RunReport unshown;
    unshown.reason = "no trace";
    unshown.traceStatusUrl = "https://";
    return {single, judged, unshown};
}

}  // namespace

void registerRunCommand(cli::Command& root) {
    auto command = std::make_unique<cli::Command>("run [flags] [project] <command> [<command_arg>...]",
                                                  "Trigger profiling for a given command");
    command->longText = kRunLongText;
    // Any number of positional words is accepted at declaration level; the described arguments
    // name project, command and command_arg for the help.
    command->args = cli::ArgsRule::any();
    command->stopAtFirstPositional = true;
    cli::Declare<RunOptions> declare(*command);
    declare.words(&RunOptions::words);
    declare.describedArgument("project", cli::Presence::Optional);
    declare.describedArgument("command", cli::Presence::Required);
    declare.describedArgument("command_arg", cli::Presence::Variadic);
    // Each flag takes its member, long name, short letter (0 for none), default and help text.
    // sampling defaults to 100.
    declare.flag(&RunOptions::sampling, "sampling", 0, 100,
                 "Sampling rate to trigger a quillmar trace with or not. This is useful if you execute a cronjob "
                 "wrapped with \"quillmar run\" and don't want to trigger a callgraph trace on every run.");
    // -o is the short form that exec's chatty mode and its rerun hint refer to.
    declare.flag(&RunOptions::output, "output", 'o', false,
                 "Show output from stdout/stderr on the screen. Suppressed by default.");
    declare.flag(&RunOptions::showDetails, "show-details", 0, false,
                 "Show markdown trace details in the CLI output. Suppressed by default.");
    declare.flag(&RunOptions::format, "format", 0, "text", "Print trace results as 'text' or 'json'.")
        .suggests({"text", "json"});
    // The JSON writer is declared together with the three sample reports built above.
    declare.json(writeRunJson, runDocumentSamples());
    // Unlike the other flags, budget is declared without a default value.
    declare.flag(
        &RunOptions::budgets, "budget", 0,
        "Performance budget METRIC=LIMIT, repeatable; the limit is a maximum. Metrics: wall (the trace's wall time), "
        "a layer key such as sql, http or cache (a layer the trace does not have counts as 0 ms), bottlenecks "
        "(their count) and impact (the largest bottleneck impact in percent). Times take ms or s (wall=300ms, "
        "sql=0.1s), the others a plain number (bottlenecks=2, impact=30). Adds to and overrides the budgets of "
        ".quillmar.json. Exit status 13 when a budget is exceeded, 14 when budgets cannot be judged (the run was "
        "not profiled or no trace arrived); the profiled command's own failure status comes first.");
    // repeat defaults to 1 and is limited to 1 through 20, with the refusal shown together with
    // the usage.
    declare.flag(&RunOptions::repeat, "repeat", 0, 1,
                 "Profile the command this many times (1-20) and judge the median of each metric; the summary "
                 "shows the median trace and the spread (min-max) of each metric.")
        .between(1, 20, "invalid --repeat {}: profile from 1 to 20 times")
        .refusedWithUsage();
    // The wait is given as text and defaults to "5s".
    declare.flag(&RunOptions::wait, "wait", 0, "5s",
                 "How long to wait for the backend to process a trace, such as 30s, 2m or 1m30s (at most 60m); it "
                 "is asked once a second.");
    declare.flag(&RunOptions::requireBudgets, "require-budgets", 0, false,
                 "Fail with exit status 14 when there is no budget to judge: none given with --budget and none of "
                 ".quillmar.json applying to the command.");
    // The parsed options go to run, and ownership of the command then passes to the root command.
    declare.run(run);
    cli::addRootCommand(root, cli::HelpGroup::Core, 34, std::move(command));
}

}  // namespace quillmar::commands
