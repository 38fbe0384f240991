#pragma once
// One registration step per command family; each adds its commands to the root.
#include "cli/command.h"
#include "commands/layers.h"

namespace quillmar::commands {

void registerCacheCommands(cli::Command& root);
void registerIssueGroupCommands(cli::Command& root);   // error, non-fatal, slow-sql
void registerEventCommands(cli::Command& root);
void registerImportCommand(cli::Command& root);
void registerIncidentCommands(cli::Command& root);
void registerInitCommand(cli::Command& root);
void registerListCommand(cli::Command& root);
void registerMcpCommand(cli::Command& root);
void registerObservationCommands(cli::Command& root);
void registerReportCommands(cli::Command& root);       // project, service, transaction
void registerRunCommand(cli::Command& root);
void registerSkillCommands(cli::Command& root);
void registerTraceCommands(cli::Command& root);
void registerTracepointCommands(cli::Command& root);
void registerVersionCommand(cli::Command& root);

void registerAllCommands(cli::Command& root);


}  // namespace quillmar::commands
