// `quillmar event create`: adds a release, marker or other event to a
// project's timeline.
#include <algorithm>
#include <cstdio>
#include <fmt/format.h>

#include "backend/events.h"
#include "backend/url.h"
#include "commands/common.h"
#include "commands/event_commands.h"

namespace quillmar::commands {

namespace {

// The project must be named exactly as in the settings; no default applies.
const Application& findCreateEventProject(const GlobalSettings& settings, const std::string& name) {
    // The lookup matches the name exactly, with no default or partial match.
    auto found = settings.Applications.find(name);
    if (found != settings.Applications.end()) return found->second;

    std::vector<std::string> names;
    for (const auto& [key, app] : settings.Applications) names.push_back(key);
    // The configured names are sorted so the listing has a stable order.
    std::sort(names.begin(), names.end());
    std::string out = fmt::format("Your profiling settings do not contain a project with name '{}'.\n", name);
    out += fmt::format("You currently have the following {} project(s) configured:\n", names.size());
    for (const auto& key : names) out += "  - " + key + "\n";
    out += "\n\nIf you are missing a project you may need to reimport the settings.\n";
    out += "Visit " + settings.Endpoint() + "/user/cli-import-settings for more information.\n";
    // The full explanation goes to stdout before the throw. The error itself carries status 12 and
    // only a short text.
    std::fputs(out.c_str(), stdout);
    throw cli::NewCommandError(12, "Failed to fetch project settings");
}

Event eventFromInvocation(const cli::Invocation& inv) {
    Event event;
    // Positional arguments are read by index: args[0] is the project, args[1] the type and args[2]
    // the name. At least three must be present.
    event.Type = inv.args[1];
    event.Name = inv.args[2];
    event.Environment = inv.flagString("environment");
    event.Service = inv.flagString("service");
    event.CompareAfterMinutes = inv.flagInt("compareAfterMinutes");
    event.Description = inv.flagString("description");
    // A non-empty --description wins over a fourth positional argument.
    if (event.Description.empty() && inv.args.size() > 3) event.Description = inv.args[3];
    return event;
}

std::string formatCreatedEventLink(const GlobalSettings& settings, const EventCreated& created) {
    // The link has the form
    // Endpoint/o/<application>/issues/release?error=<id>&env=<env>&s=<service>. Only environment
    // and service are form-encoded.
    return fmt::format("{}/o/{}/issues/release?error={}&env={}&s={}", settings.Endpoint(), created.Application,
                       created.Id, url::formEncode(created.Environment), url::formEncode(created.Service));
}

}  // namespace

void createEvent(cli::Invocation& inv) {
    Event event = eventFromInvocation(inv);
    // The event is built from the arguments before any settings are loaded.
    GlobalSettings settings = loadSettingsWithNotice(SettingsNotice::CreatingEvents);
    const Application& application = findCreateEventProject(settings, inv.args[0]);

    auto created = CreateEvent(settings, application, event);
    // A failed create exits with status 1 and the backend's error text.
    if (!created) throw cli::NewCommandError(1, created.errorText());

    std::string out = "[OK] Event created\nGo to " + formatCreatedEventLink(settings, *created) + "\n";
    std::fputs(out.c_str(), stdout);
}

}  // namespace quillmar::commands
