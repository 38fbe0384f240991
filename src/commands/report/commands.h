#pragma once
// Handlers of the `project`, `service` and `transaction` reports.
#include "cli/command.h"
#include "commands/layers.h"

namespace quillmar::commands {

void showProject(cli::Invocation& invocation);
void showService(cli::Invocation& invocation);
void showTransaction(cli::Invocation& invocation);

// Fails with status 1 unless the metric range lies within 60..1440 minutes.
void checkReportRange(int64_t minutes);

}  // namespace quillmar::commands
