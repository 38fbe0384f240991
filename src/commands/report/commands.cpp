// The performance reports: `project`, `service` and `transaction`.
#include "cli/declare.h"
#include "cli/root.h"
#include "commands/registry.h"
#include "commands/report/report.h"
#include "commands/shared_flags.h"
#include "commands/report/project_view.h"
#include "commands/report/service_view.h"
#include "commands/report/transaction_view.h"

namespace quillmar::commands {

namespace {

// Shared by the --minutes flag of all three reports.
constexpr const char* kMinutesUsage = "Metric range in minutes (60-1440).";
// Used by project and service; transaction declares no --environment flag.
constexpr const char* kEnvironmentUsage =
    "Environment to show metrics for. Defaults to the project's default environment.";

// Builds the project command with its help text, arguments, flags and handler; the caller takes
// ownership.
std::unique_ptr<cli::Command> newProjectCommand() {
    // The bracketed project_name in the use line matches the Optional argument declared below.
    auto command = std::make_unique<cli::Command>("project [project_name]", "Show services and key project metrics");
    command->longText =
        "Show all services for a Quillmar project with request counts and\n"
        "95th-percentile response times from the selected metric range.\n"
        "\n"
        "Metrics use the environment selected with --environment, or the project's default\n"
        "environment when the option is omitted. The metric range can be configured from\n"
        "60 to 1440 minutes with --minutes. When project_name is omitted, the\n"
        "configured repository or global default project is used.";
    // Declare binds the positional argument, the --json writer, the flags and the handler to
    // ProjectReportOptions.
    cli::Declare<ProjectReportOptions> declare(*command);
    // When it is omitted, the configured repository or global default project is used, as the long
    // text says.
    declare.argument(&ProjectReportOptions::project, "project_name", cli::Presence::Optional);
    declare.json(writeProjectSummaryJson);
    // Short form -e; the empty default leaves the choice to the project's default environment.
    declare.flag(&ProjectReportOptions::environment, "environment", 'e', "", kEnvironmentUsage);
    // The default of 60 is the value follow_ups.cpp leaves out of suggested commands, so those
    // commands reproduce the shown range.
    declareMinutes(declare, 60, kMinutesUsage);
    declare.run(showProject);
    return command;
}

std::unique_ptr<cli::Command> newServiceCommand() {
    auto command = std::make_unique<cli::Command>("service [project_name] <service_name>",
                                                  "Show performance metrics for a service");
    command->longText =
        "Show a Quillmar service report including request and failure rates,\n"
        "average and 95th-percentile response times, layer averages, and\n"
        "critical transactions, observations, open incidents, releases, and markers.\n"
        "\n"
        "Metrics use the environment selected with --environment, or the project's default\n"
        "environment when the option is omitted. The metric range can be configured from\n"
        "60 to 1440 minutes with --minutes. When project_name is omitted, the configured\n"
        "repository or global default project is used.";
    cli::Declare<ServiceReportOptions> declare(*command);
    declare.argument(&ServiceReportOptions::project, "project_name", cli::Presence::Optional);
    // The service name is required; the project before it stays optional.
    declare.argument(&ServiceReportOptions::service, "service_name", cli::Presence::Required);
    declare.json(writeServiceReportJson);
    declare.flag(&ServiceReportOptions::environment, "environment", 'e', "", kEnvironmentUsage);
    declareMinutes(declare, 60, kMinutesUsage);
    declare.run(showService);
    return command;
}

// Takes no --environment, because the transaction determines its own service and environment.
std::unique_ptr<cli::Command> newTransactionCommand() {
    auto command = std::make_unique<cli::Command>("transaction [project_name] <transaction_id>",
                                                  "Show performance metrics and traces for a transaction");
    command->longText =
        "Show a transaction report with performance metrics, layer averages,\n"
        "60 time slots, the last 3 errors, and the last 10 traces.\n"
        "\n"
        "The transaction determines its service and environment. The metric range can be\n"
        "configured from 60 to 1440 minutes with --minutes. When project_name is omitted,\n"
        "the configured repository or global default project is used.";
    cli::Declare<TransactionReportOptions> declare(*command);
    declare.argument(&TransactionReportOptions::project, "project_name", cli::Presence::Optional);
    declare.argument(&TransactionReportOptions::id, "transaction_id", cli::Presence::Required);
    declare.json(writeTransactionReportJson);
    declareMinutes(declare, 60, kMinutesUsage);
    // showTransaction runs with TransactionReportOptions filled from the transaction_id argument
    // and --minutes.
    declare.run(showTransaction);
    return command;
}

}  // namespace

// Adds the three reports to the root under the Core help group; registry.cpp attaches this step to
// the project, service and transaction names.
void registerReportCommands(cli::Command& root) {
    cli::addRootCommand(root, cli::HelpGroup::Core, 25, newProjectCommand());
    cli::addRootCommand(root, cli::HelpGroup::Core, 27, newServiceCommand());
    cli::addRootCommand(root, cli::HelpGroup::Core, 30, newTransactionCommand());
}

}  // namespace quillmar::commands
