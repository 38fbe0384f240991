#pragma once
// The status view of the skill copies: a section per location, then hints;
// as text and as the --json document.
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

// The commands that install the missing copies and update the outdated ones,
// or the one that installs the skill when no copy exists.
void renderSkillStatusHints(Output& out, const std::vector<skillLocationStatus>& projectStatuses,
                            const std::vector<skillLocationStatus>& globalStatuses);

}  // namespace quillmar::commands
