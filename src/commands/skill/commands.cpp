// `quillmar skill` and `skill update`: report and refresh the SKILL.md copies.
#include <cstdio>
#include "commands/layers.h"

#include "backend/skill_files.h"
#include "cli/json_output.h"
#include "cli/root.h"
#include "commands/registry.h"
#include "commands/skill/install.h"
#include "commands/skill/prompts.h"
#include "commands/skill/status_view.h"
#include "term/style.h"

namespace quillmar::commands {

namespace {

constexpr const char* kSkillTitle = "Quillmar SKILL";

void showSkillStatus(cli::Invocation& invocation) {
    Output& out = invocation.out;
    AiAgentFiles files = requireAiAgentFiles();
    if (cli::jsonRequested(invocation)) {
        JsonDocument document = cli::newJsonDocument(invocation);
        writeSkillStatusJson(document, inspectSkillStatus(files.SkillsMarkdown));
        return cli::printJson(invocation, document);
    }
    printCommandTitle(out, kSkillTitle);
    skillStatusReport report = inspectSkillStatus(files.SkillsMarkdown);
    renderSkillStatusReport(out, report);
    renderSkillStatusHints(out, report.projectStatuses, report.globalStatuses);
}

bool needsUpdate(const skillLocationStatus& status) {
    return status.state == skillInstallState::Outdated || status.state == skillInstallState::Unreadable;
}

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

void updateSkills(cli::Invocation& invocation) {
    Output& out = invocation.out;
    AiAgentFiles files = requireAiAgentFiles();
    skillStatusReport report = inspectSkillStatus(files.SkillsMarkdown);
    if (!anySkillInstalled(report.allStatuses())) {
        printCommandTitle(out, kSkillTitle);
        renderSkillStatusHints(out, report.projectStatuses, report.globalStatuses);
        return;
    }

    std::vector<std::string> outdated;
    for (const auto& status : report.allStatuses())
        if (needsUpdate(status)) outdated.push_back(status.path);
    installAiAgentSkill(outdated);

    markSkillUpdateResults(report.projectStatuses);
    markSkillUpdateResults(report.globalStatuses);
    printCommandTitle(out, kSkillTitle);
    renderSkillStatusReport(out, report);
    renderSkillStatusHints(out, report.projectStatuses, report.globalStatuses);
}

}  // namespace

void registerSkillCommands(cli::Command& root) {
    auto skill = std::make_unique<cli::Command>("skill", "Show whether the Quillmar agent skill is installed and up to date");
    skill->longText =
        "Show where the Quillmar SKILL.md is installed for Claude (.claude/skills/quillmar)\n"
        "and for Codex and other agents (.agents/skills/quillmar), in the current git\n"
        "repository and in your home directory, and whether each copy matches the skill\n"
        "shipped with this version of the CLI.";
    skill->handler = showSkillStatus;
    cli::addJsonFlags(*skill);
    addSkillInstallCommand(*skill);

    auto& update = skill->addCommand("update", "Update all installed Quillmar agent skills");
    update.longText =
        "Update every Quillmar SKILL.md found in the current git repository and in your\n"
        "home directory to the skill shipped with this CLI. Missing copies are not\n"
        "installed; use quillmar skill install to add them.";
    update.handler = updateSkills;

    cli::addRootCommand(root, cli::HelpGroup::GettingStarted, 15, std::move(skill));
}

}  // namespace quillmar::commands
