// The read-only `observation` command group.
#include "backend/observation_records.h"
#include "cli/declare.h"
#include "cli/root.h"
#include "commands/observation/observation.h"
#include "commands/layers.h"
#include "commands/registry.h"
#include "commands/shared_flags.h"
#include "commands/observation/list_view.h"
#include "commands/observation/show_view.h"

namespace quillmar::commands {

namespace {

std::unique_ptr<cli::Command> observationListCommandDefinition() {
    auto command = std::make_unique<cli::Command>("list [project_name]", "List application observations");
    command->longText =
        "List error and warning observations for a project, service, and environment.\n"
        "\n"
        "Open observations are shown by default. Use --status=ignored or --status=all to\n"
        "inspect ignored observations. When project_name is omitted, the configured\n"
        "repository or global default project is used.";
    command->example =
        "quillmar observation list acme/myproject42\n"
        "quillmar observation list acme/myproject42 --environment=production --service=web\n"
        "quillmar observation list acme/myproject42 --status=all";
    cli::Declare<ObservationListOptions> declare(*command);
    declare.argument(&ObservationListOptions::project, "project_name", cli::Presence::Optional);
    declareListFilters(declare, "observations");
    declare.flag(&ObservationListOptions::status, "status", 0, "open", "Observation status: open, ignored, or all.")
        .oneOf(cli::words(kObservationStatusFilters), "--status must be one of open, ignored, or all");
    declare.flag(&ObservationListOptions::all, "all", 0, false,
                 "Show every observation (the list is never split into pages).");
    declareSort(declare, {"occurrences", "last-seen", "origins"},
                "Order by occurrences, last-seen or origins (affected origins): largest or newest first.");
    declare.json(writeObservationListJson);
    declare.run(listObservations);
    return command;
}

std::unique_ptr<cli::Command> observationShowCommandDefinition() {
    auto command =
        std::make_unique<cli::Command>("show [project_name] <observation_id>", "Show observation details");
    command->longText =
        "Show an observation's current state and severity, source, description, impact\n"
        "and affected origins for a service and environment. Bottleneck observations\n"
        "also include their recent matching traces and a command to inspect a trace.\n"
        "\n"
        "When project_name is omitted, the configured repository or global default\n"
        "project is used. Observation IDs are shown by the list command.";
    command->example =
        "quillmar observation show acme/myproject42 opcache_low_memory\n"
        "quillmar observation show acme/myproject42 bottleneck_slow_sql --environment=production --service=web";
    cli::Declare<ObservationShowOptions> declare(*command);
    declare.argument(&ObservationShowOptions::project, "project_name", cli::Presence::Optional);
    declare.argument(&ObservationShowOptions::id, "observation_id", cli::Presence::Required);
    declare.flag(&ObservationShowOptions::environment, "environment", 'e', "",
                 "Environment containing the observation. Defaults to the project's configured environment.");
    declare.flag(&ObservationShowOptions::service, "service", 's', "",
                 "Service containing the observation. Defaults to the project's configured service.");
    declare.json(writeObservationDetailsJson);
    declare.run(showObservation);
    return command;
}

}  // namespace

void registerObservationCommands(cli::Command& root) {
    auto group = std::make_unique<cli::Command>("observation", "Inspect application observations");
    group->aliases = {"observations"};
    group->longText =
        "List error and warning observations and inspect their details.\n"
        "\n"
        "The environment and service default to the project's configured values.";
    group->example =
        "quillmar observation list acme/myproject42 --service=web\n"
        "quillmar observation show acme/myproject42 opcache_low_memory --service=web";
    group->addCommand(observationListCommandDefinition());
    group->addCommand(observationShowCommandDefinition());
    cli::addRootCommand(root, cli::HelpGroup::Core, 28, std::move(group));
}

}  // namespace quillmar::commands
