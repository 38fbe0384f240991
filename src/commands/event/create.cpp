// `quillmar event create`: adds a release, marker or other event to a
// project's timeline.
#include <algorithm>
#include "commands/layers.h"
#include <cstdio>
#include <fmt/format.h>

#include "backend/events.h"
#include "backend/url.h"
#include "commands/common.h"
#include "commands/event/commands.h"

namespace quillmar::commands {

namespace {

Event eventFromInvocation(const cli::Invocation& inv) {
    Event event;
    event.Type = inv.args[1];
    event.Name = inv.args[2];
    event.Environment = inv.flagString("environment");
    event.Service = inv.flagString("service");
    event.CompareAfterMinutes = inv.flagInt("compareAfterMinutes");
    event.Description = inv.flagString("description");
    if (event.Description.empty() && inv.args.size() > 3) event.Description = inv.args[3];
    return event;
}

std::string formatCreatedEventLink(const GlobalSettings& settings, const EventCreated& created) {
    return fmt::format("{}/o/{}/issues/release?error={}&env={}&s={}", settings.Endpoint(), created.Application,
                       created.Id, url::formEncode(created.Environment), url::formEncode(created.Service));
}

}  // namespace

void createEvent(cli::Invocation& inv) {
    Output& out = inv.out;
    Event event = eventFromInvocation(inv);
    GlobalSettings settings = loadSettingsWithNotice(out, SettingsNotice::CreatingEvents);
    const Application& application = requireConfiguredProject(out, settings, inv.args[0], "Failed to fetch project settings");

    auto created = CreateEvent(settings, application, event);
    if (!created) throw cli::NewCommandError(1, created.errorText());

    std::string rendered = "[OK] Event created\nGo to " + formatCreatedEventLink(settings, *created) + "\n";
    out.write(rendered);
}

}  // namespace quillmar::commands
