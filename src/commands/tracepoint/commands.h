#pragma once
// Handlers of the `tracepoint` command group and the completion of
// `tracepoint create`.
#include <string>

#include "cli/command.h"
#include "commands/layers.h"

namespace quillmar::commands {

void listTracepoints(cli::Invocation& invocation);
void showTracepoint(cli::Invocation& invocation);
void createTracepoint(cli::Invocation& invocation);

// Project names for the first argument, a hint for the second, nothing after.
cli::Completion completeTracepointCreate(cli::Invocation& invocation, const std::string& toComplete);

inline constexpr const char* kTracepointTransactionActiveHelp = "You must specify a transaction name";

}  // namespace quillmar::commands
