#pragma once
// The `event show` view: title, the event's fields and its comparison; as
// text and as the --json document.
#include "backend/event_records.h"
#include "cli/view.h"
#include "commands/layers.h"

namespace quillmar::commands {

cli::ViewPtr eventDetailsView(EventDetails event);

void renderEventDetails(Output& out, const EventDetails& event);
void writeEventDetailsJson(JsonDocument& doc, const EventDetails& event);

}  // namespace quillmar::commands
