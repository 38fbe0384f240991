// `quillmar skill install`: write the shipped SKILL.md for the chosen agents.
#include <fmt/format.h>

#include "backend/settings.h"
#include "backend/skill_files.h"
#include "cli/errors.h"
#include "commands/layers.h"
#include "commands/skill/prompts.h"
#include "commands/skill/skill.h"
#include "term/style.h"
#include "util/console.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

// The outcome for one target path; only Installed and Updated lead to a write, while UpToDate and
// Kept leave the file as it is.
enum class skillInstallAction { Installed = 0, Updated = 1, UpToDate = 2, Kept = 3 };

// The label fills an 18-character column in renderSkillInstallResults; "Already up to date" is
// exactly 18 characters, the widest of the four.
std::string_view skillInstallActionLabel(skillInstallAction action) {
    switch (action) {
        case skillInstallAction::Installed: return "Installed";
        case skillInstallAction::Updated: return "Updated";
        case skillInstallAction::UpToDate: return "Already up to date";
        case skillInstallAction::Kept: return "Kept outdated copy";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}

struct skillInstallResult {
    skillInstallAction action;
    std::string path;
};

// Turns a failure to find the home directory into a RequestNotFormed command error, so callers get
// a plain path or an exception.
std::string skillInstallHomeDirectory() {
    auto home = skillHomeDirectory();
    if (!home) throw cli::NewCommandError(cli::ExitStatus::RequestNotFormed, "Could not determine your home directory: " + home.errorText());
    return *home;
}

// The chosen root directory; empty when the user skipped.
std::string resolveSkillInstallRoot(Output& out, const SkillInstallOptions& options) {
    // Detected first because --project, the no-repository fallback and the interactive menu all
    // depend on it.
    auto gitRoot = DetectGitRoot();
    // Precedence: --project, then --global, then home without asking when there is no repository,
    // and only otherwise the numbered menu.
    if (options.project) {
        if (!gitRoot)
            throw cli::NewCommandError(cli::ExitStatus::BadInput, "Not in a git repository. Run this inside a git repository, or use --global "
                                          "to install into your home directory.");
        return *gitRoot;
    }
    if (options.global) return skillInstallHomeDirectory();
    // Outside a repository with neither flag, the home directory is the only location left, so it
    // is announced instead of asked.
    if (!gitRoot) {
        std::string home = skillInstallHomeDirectory();
        out.printf("Not in a git repository, installing into your home directory %s\n\n", terminalDim(home).c_str());
        return home;
    }

    out.printf("Where should the Quillmar SKILL.md be installed?\n"
                "  1. Project %s\n"
                "  2. Global (your home directory)\n"
                "  3. Skip\n"
                "Enter option number: ",
                terminalDim("(" + *gitRoot + ")").c_str());
    auto answer = readTrimmedLine(out);
    if (!answer) throw cli::NewCommandError(cli::ExitStatus::BadInput, "Could not read skill location choice from stdin: " + answer.errorText());
    out.write("\n");
    // Pressing Enter gives an empty answer, which counts as Skip just like "3"; the empty result
    // makes installSkill stop before the agent question.
    if (answer->empty() || *answer == "3") return "";
    if (*answer == "1") return *gitRoot;
    if (*answer == "2") return skillInstallHomeDirectory();
    // Any other answer, such as "4" or "project", is refused rather than asked again.
    throw cli::NewCommandError(cli::ExitStatus::BadInput, "Invalid skill location choice");
}

// Both flags give Both and either flag alone gives its own target; neither falls back to the
// numbered prompt, which may return None.
aiAgentInstallTarget resolveSkillInstallTarget(Output& out, const SkillInstallOptions& options) {
    if (options.claude && options.agents) return aiAgentInstallTarget::Both;
    if (options.claude) return aiAgentInstallTarget::Claude;
    if (options.agents) return aiAgentInstallTarget::Agents;
    return promptAiAgentInstallTarget(out, "Which agents should use the Quillmar SKILL.md?");
}

// Only "y" or "yes", in any ASCII case, confirm; an empty answer means no, matching the [y/N]
// default.
bool confirmSkillUpdate(Output& out, const std::string& path) {
    out.printf("%s differs from the skill shipped with this CLI.\nUpdate it? [y/N]: ", path.c_str());
    auto answer = readTrimmedLine(out);
    if (!answer) throw cli::NewCommandError(cli::ExitStatus::BadInput, "Could not read update confirmation from stdin: " + answer.errorText());
    out.write("\n");
    std::string lower = toLowerAscii(*answer);
    return lower == "y" || lower == "yes";
}

// A missing file gives Installed and an identical one UpToDate, with no question; an outdated or
// unreadable copy becomes Updated with --update or a yes, otherwise Kept.
skillInstallAction decideSkillInstallAction(Output& out, const std::string& path, const std::string& builtIn, bool update) {
    switch (skillFileState(path, builtIn)) {
        case skillInstallState::UpToDate: return skillInstallAction::UpToDate;
        case skillInstallState::NotInstalled: return skillInstallAction::Installed;
        case skillInstallState::Outdated:
        case skillInstallState::Unreadable: break;
    }
    if (update || confirmSkillUpdate(out, path)) return skillInstallAction::Updated;
    return skillInstallAction::Kept;
}

void renderSkillInstallResults(Output& out, const std::vector<skillInstallResult>& results) {
    for (const auto& result : results) {
        std::string text =
            fmt::format("{:<18}  {}\n", skillInstallActionLabel(result.action), terminalDim(result.path));
        // Kept rows get a plain dash prefix; every other outcome is printed through successPrintf.
        if (result.action == skillInstallAction::Kept) out.write("  -  " + text);
        else successPrintf(out, "{}", text);
    }
}

}  // namespace

cli::ViewPtr installSkill(const SkillInstallOptions& options, cli::Context& context) {
    Output& out = context.out;
    // Checked before the built-in files are loaded or any title is printed, so the refusal comes
    // first.
    if (options.project && options.global)
        throw cli::NewUsageError(cli::ExitStatus::BadInput, "--project and --global cannot be used together");
    // Loaded before any prompt, so a missing built-in skill fails before the user has answered
    // anything.
    AiAgentFiles files = requireAiAgentFiles();
    printCommandTitle(out, "Install Quillmar SKILL");

    std::string root = resolveSkillInstallRoot(out, options);
    // A skipped location forces None, so the agent question is never shown.
    aiAgentInstallTarget target = root.empty() ? aiAgentInstallTarget::None : resolveSkillInstallTarget(out, options);
    if (target == aiAgentInstallTarget::None) {
        out.write("  Skipped. Nothing was installed.\n");
        return nullptr;
    }

    // Every question is answered before anything is written.
    std::vector<skillInstallResult> results;
    // toWrite holds only Installed and Updated paths while results keeps every path; e.g. Both
    // with one copy current and the other missing writes one file but prints two rows.
    std::vector<std::string> toWrite;
    for (const auto& path : targetPaths(newAiAgentInstallPaths(root), target)) {
        skillInstallAction action = decideSkillInstallAction(out, path, files.SkillsMarkdown, options.update);
        if (action == skillInstallAction::Installed || action == skillInstallAction::Updated) toWrite.push_back(path);
        results.push_back({action, path});
    }
    // A write failure throws here, so no result rows are printed for a partly finished install.
    installAiAgentSkill(toWrite);
    renderSkillInstallResults(out, results);
    return nullptr;
}

}  // namespace quillmar::commands
