// `quillmar skill`: where the SKILL.md copies are and whether they are current.
#include "commands/skill/prompts.h"
#include "commands/skill/skill.h"
#include "commands/skill/status_view.h"

namespace quillmar::commands {

cli::ViewPtr showSkillStatus(const SkillStatusOptions&, cli::Context&) {
    AiAgentFiles files = requireAiAgentFiles();
    return skillStatusView(inspectSkillStatus(files.SkillsMarkdown));
}

}  // namespace quillmar::commands
