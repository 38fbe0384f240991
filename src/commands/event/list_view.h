#pragma once
// The `event list` view: as text and as the --json document.
#include "backend/event_records.h"
#include "cli/view.h"
#include "commands/layers.h"

namespace quillmar::commands {

cli::ViewPtr eventListView(EventList list);

void renderEventList(Output& out, const EventList& list);
void writeEventListJson(JsonDocument& doc, const EventList& list);

// One block per release or marker of the list with its inspect command,
// a dim note when there is none, and the next-page command when the backend
// has more. The service report shows its events the same way.
void renderEventItems(Output& out, const EventList& list);

}  // namespace quillmar::commands
