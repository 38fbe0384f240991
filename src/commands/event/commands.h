#pragma once
// Handlers of the `event` command group.
#include "cli/command.h"
#include "commands/layers.h"

namespace quillmar::commands {

void createEvent(cli::Invocation& invocation);
void listEvents(cli::Invocation& invocation);
void showEvent(cli::Invocation& invocation);

// Active-help message of `event create` once project and type are given.
inline constexpr const char* kEventTitleActiveHelp = "You must provide an event title";
// Event types offered for the second argument of `event create`; any text is accepted.
inline constexpr const char* kEventTypeCandidates[] = {"release", "marker", "maintenance", "down"};

}  // namespace quillmar::commands
