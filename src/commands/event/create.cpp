// `quillmar event create`: adds a release, marker or other event to a
// project's timeline.
#include <algorithm>
#include "commands/layers.h"
#include <cstdio>
#include <fmt/format.h>

#include "backend/events.h"
#include "backend/url.h"
#include "cli/json_output.h"
#include "commands/common.h"
#include "commands/event/commands.h"
#include "commands/event/json_view.h"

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
    const bool json = cli::jsonRequested(inv);
    Output dropped;  // the import hints are for people: a JSON run only reports the error
    Output& hints = json ? dropped : inv.out;
    Event event = eventFromInvocation(inv);
    GlobalSettings settings = loadSettingsWithNotice(hints, SettingsNotice::CreatingEvents);
    const Application& application = requireConfiguredProject(hints, settings, inv.args[0], "Failed to fetch project settings");

    auto created = CreateEvent(settings, application, event);
    if (!created) throw cli::NewCommandError(cli::ExitStatus::BadInput, created.errorText());

    const std::string link = formatCreatedEventLink(settings, *created);
    if (json) {
        JsonDocument doc = cli::newJsonDocument(inv);
        writeCreatedEventJson(doc, *created, link);
        cli::printJson(inv, doc);
        return;
    }
    std::string rendered = "[OK] Event created\nGo to " + link + "\n";
    inv.out.write(rendered);
}

}  // namespace quillmar::commands
