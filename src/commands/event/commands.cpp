// The `event` command group: create, list and show.
#include "cli/completion.h"
#include "cli/declare.h"
#include "cli/root.h"
#include "commands/common.h"
#include "commands/event/event.h"
#include "commands/registry.h"
#include "commands/shared_flags.h"
#include "util/time.h"
#include "commands/event/create_view.h"
#include "commands/event/list_view.h"
#include "commands/event/show_view.h"

namespace quillmar::commands {

namespace {

// Completes by position. With no arguments yet it offers the configured project names, after the
// project the suggested event types, and after the type only an active-help reminder for the
// title. After the title it offers nothing. File completion is off in every case.
cli::Completion completeEventCreate(const std::vector<std::string>& args, const std::string&) {
    cli::Completion completion;
    completion.directive = cli::kDirectiveNoFileComp;
    if (args.empty()) completion.candidates = completeProjectNames();
    else if (args.size() == 1) completion.candidates.assign(std::begin(kEventTypeCandidates), std::end(kEventTypeCandidates));
    else if (args.size() == 2) completion.activeHelp.push_back(kEventTitleActiveHelp);
    return completion;
}

// Project, event type and title are required positionals, and an optional fourth positional holds
// a description alongside the --description flag. The defaults are a comparison after 90 minutes,
// the production environment and no service. The command is marked as changing data and writes its
// JSON through writeCreatedEventJson.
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
    command->completeArgs = completeEventCreate;
    cli::Declare<EventCreateOptions> declare(*command);
    declare.argument(&EventCreateOptions::project, "project", cli::Presence::Required);
    declare.argument(&EventCreateOptions::type, "event_type", cli::Presence::Required);
    declare.argument(&EventCreateOptions::title, "title", cli::Presence::Required);
    declare.argument(&EventCreateOptions::descriptionArgument, "description", cli::Presence::Optional);
    declare.flag(&EventCreateOptions::compareAfterMinutes, "compareAfterMinutes", 'm', 90,
                 "How long Quillmar waits in minutes to compare the before/after performance");
    declare.flag(&EventCreateOptions::description, "description", 'd', "", "Short description for your Event");
    declare.flag(&EventCreateOptions::environment, "environment", 'e', "production",
                 "Environment name to attach this event to");
    declare.flag(&EventCreateOptions::service, "service", 's', "", "Service name to attach this event to");
    declare.json(writeCreatedEventJson);
    declare.run(createEvent);
    return command;
}

// The project is optional. Empty --environment and --service values stand for the project's
// defaults, as their help text says. --minutes defaults to 1440, and the shared page, all and sort
// flags are added, with date as the only sort key.
std::unique_ptr<cli::Command> newEventListCommand() {
    auto command = std::make_unique<cli::Command>("list [project_name]", "List releases and markers in a time range");
    command->longText =
        "List releases and markers for the selected service and environment, newest first.\n"
        "The default range is the last 24 hours. When project_name is omitted, the\n"
        "configured repository or global default project is used.";
    cli::Declare<EventListOptions> declare(*command);
    declare.argument(&EventListOptions::project, "project_name", cli::Presence::Optional);
    declare.flag(&EventListOptions::environment, "environment", 'e', "",
                 "Environment to inspect. Defaults to the project's default environment.");
    declare.flag(&EventListOptions::service, "service", 's', "",
                 "Service to inspect. Defaults to the project's default service.");
    // Declared before --minutes and --page: a malformed end is refused first.
    declare.flag(&EventListOptions::end, "end", 0, "", "End of the range in UTC (YYYY-MM-DD HH:MM). Defaults to now.")
        .accepts([](const std::string& end) { return parseUtcMinutes(end).ok(); },
                 "--end must be a UTC date in YYYY-MM-DD HH:MM format");
    declareMinutes(declare, 1440, "Event range in minutes (60-1440).");
    declarePage(declare, "Page of events to show.");
    declareAll(declare);
    declareSort(declare, {"date"}, "Order by date: newest first.");
    declare.json(writeEventListJson);
    declare.run(listEvents);
    return command;
}

// An optional project precedes the required event id, and `view` is accepted as an alias. The JSON
// and text output come from writeEventDetailsJson and showEvent's view.
std::unique_ptr<cli::Command> newEventShowCommand() {
    auto command = std::make_unique<cli::Command>("show [project_name] <event_id>",
                                                  "Show a release or marker and its before/after performance");
    command->aliases = {"view"};
    command->longText =
        "Show before/after metrics, related services, changed transactions, downstream\n"
        "layers, errors, slow SQL, and releases in the comparison window.";
    cli::Declare<EventShowOptions> declare(*command);
    declare.argument(&EventShowOptions::project, "project_name", cli::Presence::Optional);
    declare.argument(&EventShowOptions::id, "event_id", cli::Presence::Required);
    declare.json(writeEventDetailsJson);
    declare.run(showEvent);
    return command;
}

}  // namespace

// The group answers to `event` or `events` and sits in the additional help group at order 40,
// ahead of cache at 55 and help at 70.
void registerEventCommands(cli::Command& root) {
    auto group = std::make_unique<cli::Command>("event", "Manage events of a project");
    group->aliases = {"events"};
    group->addCommand(newEventCreateCommand());
    group->addCommand(newEventListCommand());
    group->addCommand(newEventShowCommand());
    cli::addRootCommand(root, cli::HelpGroup::Additional, 40, std::move(group));
}

}  // namespace quillmar::commands
