/*
 * Ends `init` by putting the skill into the repository and printing the closing setup message.
 * offerAiAgentFilesInstallation rewrites the copies already found without asking and shows the
 * target menu only when none exists; after its early guard, every path through it ends with
 * printSetupComplete.
 */
#include "commands/skill/offer.h"

#include "backend/skill_files.h"
#include "commands/skill/prompts.h"
#include "term/style.h"

namespace quillmar::commands {

void printSetupComplete(Output& out) {
    printCommandSectionTitle(out, "Setup complete");
    out.write("  To start profiling use `quillmar run curl $url` or `quillmar run php $file`\n\n"
               "  See `quillmar help` for the full list of options\n\n");
}

void offerAiAgentFilesInstallation(Output& out, const GlobalSettings& settings, const std::string& projectName) {
    SettingsContext context = LoadSettingsContext();
    // Returns without the setup-complete block when there is no git root or the project is not
    // among the settings' applications.
    if (!context.HasGitRoot || settings.Applications.count(projectName) == 0) return;

    auto paths = newAiAgentInstallPaths(context.GitRoot);
    aiAgentInstallTarget existing = existingInstallTarget(paths);
    // Reusing the target of the copies found means a rerun of init refreshes them with no
    // question.
    aiAgentInstallTarget target = existing;
    if (existing == aiAgentInstallTarget::None) {
        printCommandSectionTitle(out, "Quillmar SKILL");
        target = promptAiAgentInstallTarget(out, "Install Quillmar SKILL.md in your repository, choose a location:");
        if (target == aiAgentInstallTarget::None) {
            out.write("  Skipped. Install it later with `quillmar skill install`.\n");
            printSetupComplete(out);
            return;
        }
    }

    installAiAgentSkill(targetPaths(paths, target));
    // The verb depends on whether a copy existed before, not on whether its content actually
    // changed.
    successPrintf(out, "{} Quillmar AI agent files\n", existing == aiAgentInstallTarget::None ? "Installed" : "Updated");
    for (const auto& path : installedPaths(paths, target)) out.printf("\t- %s\n", path.c_str());
    printSetupComplete(out);
}

}  // namespace quillmar::commands
