#pragma once
#include "term/output.h"
#include "backend/event_records.h"
#include "commands/layers.h"

namespace quillmar::commands {

// The `event show` view: title, the event's fields and its comparison.
void renderEventDetails(Output& out, const EventDetails& event);

}  // namespace quillmar::commands
