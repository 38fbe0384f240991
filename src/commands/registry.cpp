#include "commands/registry.h"
#include "commands/layers.h"

namespace quillmar::commands {

void addListFilterFlags(cli::Command& command, const std::string& items) {
    command.addStringFlag("environment", 'e', "",
                          "Environment to list " + items + " for. Defaults to the project's configured environment.");
    command.addStringFlag("service", 's', "",
                          "Service to list " + items + " for. Defaults to the project's configured service.");
}

void registerAllCommands(cli::Command& root) {
    registerCacheCommands(root);
    registerIssueGroupCommands(root);
    registerEventCommands(root);
    registerImportCommand(root);
    registerIncidentCommands(root);
    registerInitCommand(root);
    registerListCommand(root);
    registerMcpCommand(root);
    registerObservationCommands(root);
    registerReportCommands(root);
    registerRunCommand(root);
    registerSkillCommands(root);
    registerTraceCommands(root);
    registerTracepointCommands(root);
    registerVersionCommand(root);
}

}  // namespace quillmar::commands
