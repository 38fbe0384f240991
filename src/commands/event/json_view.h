#pragma once
// The --json documents of the event commands: the records under their wire
// keys plus the figures, addresses and follow-up commands the text views
// derive.
#include <string>

#include "backend/event_records.h"
#include "commands/layers.h"
#include "term/json_document.h"

namespace quillmar::commands {

void writeEventListJson(JsonDocument& doc, const EventList& list);
void writeEventJson(JsonDocument& doc, const EventDetails& event);
void writeCreatedEventJson(JsonDocument& doc, const EventCreated& created, const std::string& url);

}  // namespace quillmar::commands
