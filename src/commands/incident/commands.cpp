// The read-only `incident` command group.
#include "backend/incident_records.h"
#include "cli/declare.h"
#include "cli/root.h"
#include "commands/incident/incident.h"
#include "commands/layers.h"
#include "commands/registry.h"
#include "commands/shared_flags.h"
#include "commands/incident/list_view.h"
#include "commands/incident/show_view.h"

namespace quillmar::commands {

namespace {

std::unique_ptr<cli::Command> incidentListCommandDefinition() {
    // In the usage text the project is optional and comes first, and the flags are declared below.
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
    cli::Declare<IncidentListOptions> declare(*command);
    // The optional positional argument fills IncidentListOptions::project. Left empty, it lets the
    // project resolution pick the configured default.
    declare.argument(&IncidentListOptions::project, "project_name", cli::Presence::Optional);
    declareListFilters(declare, "incidents");
    // --status defaults to "open" and is checked against kIncidentStatusFilters. Any other value
    // fails with the given message.
    declare.flag(&IncidentListOptions::status, "status", 0, "open", "Incident status: open, closed, or all.")
        .oneOf(cli::words(kIncidentStatusFilters), "--status must be one of open, closed, or all");
    declarePage(declare);
    declareAll(declare);
    // These sort keys must match the "started" and "updated" branches in the incident list code.
    // Any other value would be accepted here but leave the order unchanged.
    declareSort(declare, {"started", "updated"},
                "Order by started (start date) or updated (last update): newest first.");
    // declare.json hooks the --json writer, and declare.run hooks the handler that receives the
    // filled options.
    declare.json(writeIncidentListJson);
    declare.run(listIncidents);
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
    cli::Declare<IncidentShowOptions> declare(*command);
    // The optional project comes before the required incident ID, as the usage text
    // "[project_name] <incident_id>" shows.
    declare.argument(&IncidentShowOptions::project, "project_name", cli::Presence::Optional);
    declare.argument(&IncidentShowOptions::id, "incident_id", cli::Presence::Required);
    declare.json(writeIncidentDetailsJson);
    declare.run(showIncident);
    return command;
}

}  // namespace

void registerIncidentCommands(cli::Command& root) {
    auto group = std::make_unique<cli::Command>("incident", "Inspect application incidents");
    // The "incidents" alias lets the plural name reach the same group.
    group->aliases = {"incidents"};
    group->longText =
        "List monitoring incidents and inspect the measurements recorded for one incident.\n"
        "\n"
        "Incident inspection is read-only. The environment and service default to the\n"
        "project's configured values.";
    group->addCommand(incidentListCommandDefinition());
    group->addCommand(incidentShowCommandDefinition());
    // Both subcommands are attached before the group is moved into the root, under the core help
    // section.
    cli::addRootCommand(root, cli::HelpGroup::Core, 29, std::move(group));
}

}  // namespace quillmar::commands
