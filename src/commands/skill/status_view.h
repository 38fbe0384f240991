#pragma once
// The status view of the skill copies: a section per location, then hints.
#include <vector>

#include "term/output.h"
#include "backend/skill_files.h"
#include "commands/layers.h"

namespace quillmar::commands {

void renderSkillStatusReport(Output& out, const skillStatusReport& report);
void renderSkillStatusHints(Output& out, const std::vector<skillLocationStatus>& projectStatuses,
                            const std::vector<skillLocationStatus>& globalStatuses);

}  // namespace quillmar::commands
