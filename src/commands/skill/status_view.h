#pragma once
// The status view of the skill copies: a section per location, then hints.
#include <vector>

#include "term/json_document.h"
#include "term/output.h"
#include "backend/skill_files.h"
#include "commands/layers.h"

namespace quillmar::commands {

// The install command the hints suggest for one location: the location flag
// and a flag per missing copy; empty when no copy is missing.
CommandWords skillInstallWords(const std::string& locationFlag, const std::vector<skillLocationStatus>& statuses);
// Some copy is outdated or unreadable.
bool skillUpdateNeeded(const std::vector<skillLocationStatus>& statuses);

// The --json form of the status view: both locations and the suggested commands.
void writeSkillStatusJson(JsonDocument& document, const skillStatusReport& report);

void renderSkillStatusReport(Output& out, const skillStatusReport& report);
void renderSkillStatusHints(Output& out, const std::vector<skillLocationStatus>& projectStatuses,
                            const std::vector<skillLocationStatus>& globalStatuses);

}  // namespace quillmar::commands
