// The `tracepoint` command group: list, show and create.
#include "cli/declare.h"
#include "cli/root.h"
#include "commands/registry.h"
#include "commands/shared_flags.h"
#include "commands/tracepoint/tracepoint.h"
#include "commands/tracepoint/create_view.h"
#include "commands/tracepoint/list_view.h"
#include "commands/tracepoint/show_view.h"

namespace quillmar::commands {

namespace {

// Builds "tracepoint list". It takes an optional project argument plus the shared page, list
// filter, all and sort flags, and registers listTracepoints as the handler and
// writeTracepointListJson as the --json output.
std::unique_ptr<cli::Command> newTracepointListCommand() {
    auto command = std::make_unique<cli::Command>("list [project_name]", "List retained tracepoints");
    command->longText =
        "List tracepoints retained for a project, service, and environment.\n"
        "\n"
        "When project_name is omitted, the configured repository or global default project is used.\n"
        "Results are paginated with 100 tracepoints per page.\n"
        "Use --page to view later pages.";
    command->example =
        "  quillmar tracepoint list acme/myproject42\n"
        "  quillmar tracepoint list acme/myproject42 --environment=production --service=web\n"
        "  quillmar tracepoint list acme/myproject42 --page=2";
    cli::Declare<TracepointListOptions> declare(*command);
    // The project is optional; when it is left out, listTracepoints resolves the project from the
    // settings.
    declare.argument(&TracepointListOptions::project, "project_name", cli::Presence::Optional);
    declarePage(declare);
    declareListFilters(declare, "tracepoints");
    declareAll(declare);
    // These three sort keys are the exact strings that listTracepoints compares against; any other
    // value leaves the backend's order unchanged.
    declareSort(declare, {"created", "expires", "traces"},
                "Order by created (creation time), expires (end of collection) or traces (traces collected): "
                "newest, latest or most first.");
    declare.json(writeTracepointListJson);
    declare.run(listTracepoints);
    return command;
}

// Builds "tracepoint show", which takes an optional project followed by a required tracepoint ID;
// writeTracepointJson produces its --json document.
std::unique_ptr<cli::Command> newTracepointShowCommand() {
    auto command = std::make_unique<cli::Command>("show [project_name] <tracepoint_id>",
                                                  "Show tracepoint details and retained traces");
    command->longText =
        "Show a tracepoint's configuration, collection totals, aggregate trace, and up to\n"
        "10 retained traces, prioritizing traces with callgraphs.\n"
        "\n"
        "When project_name is omitted, the configured repository or global default project is used.\n"
        "Tracepoint IDs are shown by the list command.";
    command->example = "  quillmar tracepoint show acme/myproject42 1234";
    cli::Declare<TracepointShowOptions> declare(*command);
    declare.argument(&TracepointShowOptions::project, "project_name", cli::Presence::Optional);
    // The ID is the numeric tracepoint ID that the list command prints.
    declare.argument(&TracepointShowOptions::id, "tracepoint_id", cli::Presence::Required);
    declare.json(writeTracepointJson);
    declare.run(showTracepoint);
    return command;
}

// Builds "tracepoint create". Both positional arguments are required, and every filter flag maps
// onto a field of the request that create.cpp sends.
std::unique_ptr<cli::Command> newTracepointCreateCommand() {
    auto command = std::make_unique<cli::Command>("create [flags] <project> <transaction>",
                                                  "Create a tracepoint rule to affect trace sampling.");
    // Marked as changing data, unlike the list and show subcommands.
    command->changesData = true;
    command->longText =
        "Tracepoint rules significantly increase the number of sampled traces for a given transaction\n"
        "and can include additional filters.\n"
        "\n"
        "This gives you much more detailed data when investigating the performance of one or a handful\n"
        "of transactions.\n"
        "\n"
        "Examples:\n"
        "\n"
        "\tquillmar tracepoint create acme/myproject42 search\n"
        "\tquillmar tracepoint create acme/myproject42 search --min-response-time-ms=500\n"
        "\tquillmar tracepoint create acme/myproject42 search --http-code=404\n"
        "\tquillmar tracepoint create acme/myproject42 search --http-method=POST\n"
        "\tquillmar tracepoint create acme/myproject42 search --http-host=test.example.com\n"
        "\tquillmar tracepoint create acme/myproject42 search --duration-minutes=60\n"
        "\tquillmar tracepoint create acme/myproject42 search --enable-callgraph --callgraph-duration=full\n";
    using Options = TracepointCreateOptions;
    cli::Declare<Options> declare(*command);
    declare.argument(&Options::project, "project", cli::Presence::Required);
    declare.argument(&Options::transaction, "transaction", cli::Presence::Required);
    // The short letter 't' and a default of 0 are passed here, and the value goes unchanged into
    // FilterThresholdMs.
    declare.flag(&Options::minResponseTimeMs, "min-response-time-ms", 't', 0,
                 "Tracepoint rule only collects trace if minimum response time of specified ms is exceeded.");
    declare.flag(&Options::minMemoryUsageMb, "min-memory-usage-mb", 'm', 0,
                 "Tracepoint rule only collects trace if minimum memory usage of specified MB is exceeded.");
    // Defaults to 60 minutes; no minimum or maximum is enforced on this side.
    declare.flag(&Options::durationMinutes, "duration-minutes", 'd', 60,
                 "Duration in minutes the tracepoit runs for. Minimum 10 minutes, maximum depends on license.");
    // The default 0 means no status filter, since only a code above 0 becomes an "http.status"
    // annotation.
    declare.flag(&Options::httpCode, "http-code", 0, 0,
                 "Tracepoint rule collects trace if HTTP status code matches the given code.");
    // The method, host and URL flags are declared without a default; each one turns into an
    // annotation only when it is given.
    declare.flag(&Options::httpMethod, "http-method", 0,
                 "Tracepoint rule collects trace if HTTP method is a match to the configured value.");
    declare.flag(&Options::httpHost, "http-host", 0,
                 "Tracepoint rule collects trace if HTTP host matches the given value.");
    declare.flag(&Options::httpUrl, "http-url", 0, "Tracepoint rule collects trace if HTTP url matches the given value.");
    // Targets "production" unless --environment is set; the service defaults to the empty string.
    declare.flag(&Options::environment, "environment", 'e', "production",
                 "Which environment should the tracepoint be activated on");
    declare.flag(&Options::service, "service", 's', "", "Which service should the tracepoint be activated on");
    // The request sends the negation of this flag as NotifyOnCompletion.
    declare.flag(&Options::disableNotification, "disable-notification", 0, false,
                 "Disable the summary notification to your personal e-mail?");
    declare.flag(&Options::enableCallgraph, "enable-callgraph", 0, false,
                 "Enable the callgraph profiler for traces matching the tracepoint.");
    // The name is turned into a numeric code by callgraphDurationCode; a name outside the three
    // listed ones becomes code 0, the same as "until-first".
    declare.flag(&Options::callgraphDuration, "callgraph-duration", 0, "until-first",
                 "Duration to enable callgraph profiler for: until-first, short, full");
    // The response-time and memory thresholds cannot be combined in one call.
    command->markMutuallyExclusive({"min-response-time-ms", "min-memory-usage-mb"});
    declare.json(writeCreatedTracepointJson);
    declare.run(createTracepoint);
    // Completion offers project names for the first argument and a hint for the second.
    command->completeArgs = completeTracepointCreate;
    return command;
}

}  // namespace

// Creates the "tracepoint" group with the plural as an alias and the three subcommands, then files
// it under the Additional help group at position 50.
void registerTracepointCommands(cli::Command& root) {
    auto group = std::make_unique<cli::Command>("tracepoint", "Manage trace triggering rules of a project");
    group->aliases = {"tracepoints"};
    group->longText =
        "List and inspect tracepoints or create a trace triggering rule.\n"
        "\n"
        "Tracepoints temporarily increase trace sampling for a transaction and can also collect callgraphs.\n"
        "The plural \"tracepoints\" is available as an alias.";
    group->addCommand(newTracepointListCommand());
    group->addCommand(newTracepointShowCommand());
    group->addCommand(newTracepointCreateCommand());
    cli::addRootCommand(root, cli::HelpGroup::Additional, 50, std::move(group));
}

}  // namespace quillmar::commands
