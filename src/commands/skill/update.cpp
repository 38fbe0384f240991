// `quillmar skill update`: rewrite the installed copies that differ.
#include "commands/skill/prompts.h"
#include "commands/skill/skill.h"
#include "commands/skill/status_view.h"
#include "term/style.h"

namespace quillmar::commands {

namespace {

// Unreadable counts too, so a file that cannot be read is overwritten with the built-in text.
bool needsUpdate(const skillLocationStatus& status) {
    return status.state == skillInstallState::Outdated || status.state == skillInstallState::Unreadable;
}

// Runs after the write so the status view shows the new state: outdated and unreadable copies
// become UpToDate with Updated, current ones get AlreadyUpToDate, and missing ones stay untouched.
void markSkillUpdateResults(std::vector<skillLocationStatus>& statuses) {
    for (auto& status : statuses) {
        if (status.state == skillInstallState::UpToDate) {
            status.updateResult = skillUpdateResult::AlreadyUpToDate;
        } else if (needsUpdate(status)) {
            status.state = skillInstallState::UpToDate;
            status.updateResult = skillUpdateResult::Updated;
        }
    }
}

}  // namespace

cli::ViewPtr updateSkills(const SkillUpdateOptions&, cli::Context& context) {
    Output& out = context.out;
    AiAgentFiles files = requireAiAgentFiles();
    skillStatusReport report = inspectSkillStatus(files.SkillsMarkdown);
    // With nothing installed, only the title and the install hint are printed; this command never
    // creates a copy.
    if (!anySkillInstalled(report.allStatuses())) {
        printCommandTitle(out, kSkillStatusTitle);
        renderSkillStatusHints(out, report.projectStatuses, report.globalStatuses);
        return nullptr;
    }

    std::vector<std::string> outdated;
    for (const auto& status : report.allStatuses())
        if (needsUpdate(status)) outdated.push_back(status.path);
    // A write failure throws before the statuses are marked, so a failed file is never reported as
    // Updated.
    installAiAgentSkill(outdated);

    markSkillUpdateResults(report.projectStatuses);
    markSkillUpdateResults(report.globalStatuses);
    // Reuses the status renderer on the modified report.
    renderSkillStatus(out, report);
    return nullptr;
}

}  // namespace quillmar::commands
