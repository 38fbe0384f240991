#pragma once
// Steps the skill commands and `init`'s offer share.
#include <string>
#include <vector>

#include "term/output.h"
#include "backend/skill_files.h"
#include "commands/layers.h"

namespace quillmar::commands {

// The built-in skill text; status 2 when it cannot be prepared.
AiAgentFiles requireAiAgentFiles();

// Asks which agents should get the skill (Claude, the others, both, none).
aiAgentInstallTarget promptAiAgentInstallTarget(Output& out, const std::string& question);
// "1" Claude, "2" Agents, "3" Both, "" or "4" None; anything else is an error.
std::optional<aiAgentInstallTarget> parseAiAgentInstallTarget(const std::string& answer);

// Writes the built-in text to the paths in order; status 3 on failure.
void installAiAgentSkill(const std::vector<std::string>& paths);

}  // namespace quillmar::commands
