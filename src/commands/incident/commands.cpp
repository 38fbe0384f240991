// The read-only `incident` command group.
#include "cli/json_output.h"
#include "cli/root.h"
#include "commands/layers.h"
#include "commands/incident/handlers.h"
#include "commands/registry.h"

namespace quillmar::commands {

namespace {

std::unique_ptr<cli::Command> incidentListCommandDefinition() {
    auto command = std::make_unique<cli::Command>("list [project_name]", "List application incidents");
    command->longText =
        "List incidents for a project, service, and environment.\n"
        "\n"
        "Open incidents are shown by default. Use --status=closed or --status=all to\n"
        "inspect earlier incidents. When project_name is omitted, the configured\n"
        "repository or global default project is used.";
    command->example =
        "quillmar incident list acme/myproject42\n"
        "quillmar incident list acme/myproject42 --environment=production --service=web\n"
        "quillmar incident list acme/myproject42 --status=closed --page=2";
    command->args = cli::ArgsRule::atMost(1);
    addListFilterFlags(*command, "incidents");
    command->addStringFlag("status", 0, "open", "Incident status: open, closed, or all.");
    command->addIntFlag("page", 0, 1, "Result page (1 or greater).");
    cli::addJsonFlags(*command);
    command->handler = listIncidents;
    return command;
}

std::unique_ptr<cli::Command> incidentShowCommandDefinition() {
    auto command = std::make_unique<cli::Command>("show [project_name] <incident_id>", "Show incident details");
    command->longText =
        "Show an incident's status, duration, threshold and latest value,\n"
        "affected service and transaction, and its recent alert measurement history.\n"
        "\n"
        "When project_name is omitted, the configured repository or global default\n"
        "project is used. Incident IDs are shown by the list command.";
    command->example = "quillmar incident show acme/myproject42 1234";
    command->args = cli::ArgsRule::range(1, 2);
    cli::addJsonFlags(*command);
    command->handler = showIncident;
    return command;
}

}  // namespace

void registerIncidentCommands(cli::Command& root) {
    auto group = std::make_unique<cli::Command>("incident", "Inspect application incidents");
    group->aliases = {"incidents"};
    group->longText =
        "List monitoring incidents and inspect the measurements recorded for one incident.\n"
        "\n"
        "Incident inspection is read-only. The environment and service default to the\n"
        "project's configured values.";
    group->addCommand(incidentListCommandDefinition());
    group->addCommand(incidentShowCommandDefinition());
    cli::addRootCommand(root, "core", std::move(group));
}

}  // namespace quillmar::commands
