/*
 * Wires every command family into the root command: each addLazily call pairs the top-level names
 * and aliases a family answers to with that family's registration step from registry.h.
 */
#include "commands/registry.h"
#include "commands/layers.h"

namespace quillmar::commands {

void registerAllCommands(cli::Command& root) {
    // The names and aliases of the top-level commands each step adds (a test
    // checks them against the tree).
    root.addLazily({"cache"}, registerCacheCommands);
    // One step serves six names: error, non-fatal and slow-sql, each with its plural.
    root.addLazily({"error", "errors", "non-fatal", "non-fatals", "slow-sql", "slow-sqls"}, registerIssueGroupCommands);
    root.addLazily({"event", "events"}, registerEventCommands);
    root.addLazily({"import"}, registerImportCommand);
    root.addLazily({"incident", "incidents"}, registerIncidentCommands);
    root.addLazily({"init"}, registerInitCommand);
    root.addLazily({"list"}, registerListCommand);
    root.addLazily({"mcp"}, registerMcpCommand);
    root.addLazily({"observation", "observations"}, registerObservationCommands);
    // One step backs three separate commands, project, service and transaction, each of which
    // registerReportCommands adds.
    root.addLazily({"project", "service", "transaction"}, registerReportCommands);
    root.addLazily({"run"}, registerRunCommand);
    root.addLazily({"skill"}, registerSkillCommands);
    root.addLazily({"trace"}, registerTraceCommands);
    root.addLazily({"tracepoint", "tracepoints"}, registerTracepointCommands);
    root.addLazily({"version"}, registerVersionCommand);
}

}  // namespace quillmar::commands
