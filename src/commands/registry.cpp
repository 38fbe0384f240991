#include "commands/registry.h"

namespace quillmar::commands {

void registerAllCommands(cli::Command& root) {
    registerCacheCommands(root);
    registerIssueGroupCommands(root);
    registerEventCommands(root);
    registerImportCommand(root);
    registerIncidentCommands(root);
    registerInitCommand(root);
    registerListCommand(root);
    registerObservationCommands(root);
    registerReportCommands(root);
    registerRunCommand(root);
    registerSkillCommands(root);
    registerTraceCommands(root);
    registerTracepointCommands(root);
    registerVersionCommand(root);
}

}  // namespace quillmar::commands
