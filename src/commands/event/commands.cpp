// The `event` command group: create, list and show.
#include "cli/json_output.h"
#include "cli/root.h"
#include "commands/layers.h"
#include "commands/event/commands.h"
#include "cli/completion.h"
#include "commands/common.h"
#include "commands/registry.h"

namespace quillmar::commands {

namespace {

cli::Completion completeEventCreate(cli::Invocation& inv, const std::string&) {
    cli::Completion completion;
    completion.directive = cli::kDirectiveNoFileComp;
    if (inv.args.empty()) completion.candidates = completeProjectNames();
    else if (inv.args.size() == 1) completion.candidates.assign(std::begin(kEventTypeCandidates), std::end(kEventTypeCandidates));
    else if (inv.args.size() == 2) completion.activeHelp.push_back(kEventTitleActiveHelp);
    return completion;
}

std::unique_ptr<cli::Command> newEventCreateCommand() {
    auto command = std::make_unique<cli::Command>("create [flags] <project> <event_type> <title> [description]",
                                                  "Create Event in the Timeline of a project");
    command->changesData = true;
    command->longText = "Create an event in the project that allows comparing performance\nbefore and after.";
    command->example =
        "  quillmar event create -m 15 acme/myproject42 release \"Deployed v1.7.5\"\n"
        "\n"
        "    or without [flags]\n"
        "\n"
        "  quillmar event create acme/myproject42 release \"Deployed v1.7.5\"";
    command->args = cli::ArgsRule::range(3, 4);
    command->handler = createEvent;
    command->completeArgs = completeEventCreate;
    command->addIntFlag("compareAfterMinutes", 'm', 90,
                        "How long Quillmar waits in minutes to compare the before/after performance");
    command->addStringFlag("description", 'd', "", "Short description for your Event");
    command->addStringFlag("environment", 'e', "production", "Environment name to attach this event to");
    command->addStringFlag("service", 's', "", "Service name to attach this event to");
    cli::addJsonFlags(*command);
    return command;
}

std::unique_ptr<cli::Command> newEventListCommand() {
    auto command = std::make_unique<cli::Command>("list [project_name]", "List releases and markers in a time range");
    command->longText =
        "List releases and markers for the selected service and environment, newest first.\n"
        "The default range is the last 24 hours. When project_name is omitted, the\n"
        "configured repository or global default project is used.";
    command->args = cli::ArgsRule::atMost(1);
    command->handler = listEvents;
    command->addStringFlag("environment", 'e', "",
                           "Environment to inspect. Defaults to the project's default environment.");
    command->addStringFlag("service", 's', "", "Service to inspect. Defaults to the project's default service.");
    command->addIntFlag("minutes", 0, 1440, "Event range in minutes (60-1440).");
    command->addIntFlag("page", 0, 1, "Page of events to show.");
    command->addStringFlag("end", 0, "", "End of the range in UTC (YYYY-MM-DD HH:MM). Defaults to now.");
    cli::addJsonFlags(*command);
    return command;
}

std::unique_ptr<cli::Command> newEventShowCommand() {
    auto command = std::make_unique<cli::Command>("show [project_name] <event_id>",
                                                  "Show a release or marker and its before/after performance");
    command->aliases = {"view"};
    command->longText =
        "Show before/after metrics, related services, changed transactions, downstream\n"
        "layers, errors, slow SQL, and releases in the comparison window.";
    command->args = cli::ArgsRule::range(1, 2);
    command->handler = showEvent;
    cli::addJsonFlags(*command);
    return command;
}

}  // namespace

void registerEventCommands(cli::Command& root) {
    auto group = std::make_unique<cli::Command>("event", "Manage events of a project");
    group->aliases = {"events"};
    group->addCommand(newEventCreateCommand());
    group->addCommand(newEventListCommand());
    group->addCommand(newEventShowCommand());
    cli::addRootCommand(root, cli::HelpGroup::Additional, 40, std::move(group));
}

}  // namespace quillmar::commands
