/*
 * Turns a created event into its view: a one-line confirmation with the event's page as text, and,
 * for --json, the backend record plus that url.
 */
#include "commands/event/create_view.h"

namespace quillmar::commands {

cli::ViewPtr createdEventView(CreatedEvent created) {
    return cli::makeView(std::move(created), renderCreatedEvent, writeCreatedEventJson);
}

void renderCreatedEvent(Output& out, const CreatedEvent& created) {
    out.write("[OK] Event created\nGo to " + created.url + "\n");
}

void writeCreatedEventJson(JsonDocument& doc, const CreatedEvent& created) {
    doc.fields(created.record).member("url", created.url);
}

}  // namespace quillmar::commands
