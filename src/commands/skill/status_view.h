#pragma once
// The status view of the skill copies: a section per location, then hints;
// as text and as the --json document.
#include <string>
#include <vector>

#include "backend/skill_files.h"
#include "cli/view.h"
#include "commands/layers.h"
#include "term/json_document.h"
#include "term/output.h"

namespace quillmar::commands {

inline constexpr const char* kSkillStatusTitle = "Quillmar SKILL";

cli::ViewPtr skillStatusView(skillStatusReport report);

// The title, both locations and the hints.
void renderSkillStatus(Output& out, const skillStatusReport& report);
// Both locations and the suggested commands.
void writeSkillStatusJson(JsonDocument& document, const skillStatusReport& report);

void renderSkillStatusReport(Output& out, const skillStatusReport& report);
void renderSkillStatusHints(Output& out, const std::vector<skillLocationStatus>& projectStatuses,
                            const std::vector<skillLocationStatus>& globalStatuses);

// The install command the hints suggest for one location: the location flag
// and a flag per missing copy; empty when no copy is missing.
CommandWords skillInstallWords(const std::string& locationFlag, const std::vector<skillLocationStatus>& statuses);
// Some copy is outdated or unreadable.
bool skillUpdateNeeded(const std::vector<skillLocationStatus>& statuses);

}  // namespace quillmar::commands
