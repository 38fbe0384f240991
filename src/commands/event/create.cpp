// `quillmar event create`: adds a release, marker or other event to a
// project's timeline.
#include <fmt/format.h>

#include "backend/events.h"
#include "backend/url.h"
#include "commands/common.h"
#include "commands/event/create_view.h"
#include "commands/event/event.h"

namespace quillmar::commands {

namespace {

// Copies the options onto the backend record field by field. A non-empty --description wins;
// otherwise the optional fourth word is used, and that may itself be empty. compareAfterMinutes
// passes through as given, 90 unless set.
Event eventFromOptions(const EventCreateOptions& options) {
    Event event;
    event.Type = options.type;
    event.Name = options.title;
    event.Environment = options.environment;
    event.Service = options.service;
    event.CompareAfterMinutes = options.compareAfterMinutes;
    event.Description = options.description.empty() ? options.descriptionArgument : options.description;
    return event;
}

// Builds the event's page address from the endpoint, the application and the new id. Environment
// and service are form-encoded so that spaces or & in them cannot break the query string.
std::string formatCreatedEventLink(const GlobalSettings& settings, const EventCreated& created) {
    return fmt::format("{}/o/{}/issues/release?error={}&env={}&s={}", settings.Endpoint(), created.Application,
                       created.Id, url::formEncode(created.Environment), url::formEncode(created.Service));
}

}  // namespace

cli::ViewPtr createEvent(const EventCreateOptions& options, cli::Context& context) {
    const Event event = eventFromOptions(options);
    // The import hints go to the context's output: a --json run reports only the error.
    GlobalSettings settings = loadSettingsWithNotice(context.out, SettingsNotice::CreatingEvents);
    const Application& application =
        requireConfiguredProject(context.out, settings, options.project, "Failed to fetch project settings");

    auto created = CreateEvent(settings, application, event);
    // A failed create ends the command with BadInput and the backend's error text, so the link is
    // built only for an event that exists.
    if (!created) throw cli::NewCommandError(cli::ExitStatus::BadInput, created.errorText());
    std::string link = formatCreatedEventLink(settings, *created);
    return createdEventView({.record = std::move(*created), .url = std::move(link)});
}

}  // namespace quillmar::commands
