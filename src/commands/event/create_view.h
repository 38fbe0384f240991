#pragma once
// What `event create` shows once the event exists: as text and as the
// --json document.
#include <string>

#include "backend/event_records.h"
#include "cli/view.h"
#include "commands/layers.h"

namespace quillmar::commands {

struct CreatedEvent {
    EventCreated record;
    std::string url;  // the event's page
};

cli::ViewPtr createdEventView(CreatedEvent created);

void renderCreatedEvent(Output& out, const CreatedEvent& created);
void writeCreatedEventJson(JsonDocument& doc, const CreatedEvent& created);

}  // namespace quillmar::commands
