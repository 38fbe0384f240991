// `quillmar skill install`: write the shipped SKILL.md for the chosen agents.
#include "commands/skill/install.h"
#include "commands/layers.h"

#include <cstdio>
#include <fmt/format.h>

#include "backend/settings.h"
#include "backend/skill_files.h"
#include "cli/errors.h"
#include "commands/skill/prompts.h"
#include "term/style.h"
#include "util/console.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

struct SkillInstallFlags {
    bool project = false;
    bool global = false;
    bool claude = false;
    bool agents = false;
    bool update = false;
};

enum class skillInstallAction { Installed = 0, Updated = 1, UpToDate = 2, Kept = 3 };

std::string_view skillInstallActionLabel(skillInstallAction action) {
    switch (action) {
        case skillInstallAction::Installed: return "Installed";
        case skillInstallAction::Updated: return "Updated";
        case skillInstallAction::UpToDate: return "Already up to date";
        case skillInstallAction::Kept: return "Kept outdated copy";
    }
    return "";
}

struct skillInstallResult {
    skillInstallAction action;
    std::string path;
};

std::string skillInstallHomeDirectory() {
    auto home = skillHomeDirectory();
    if (!home) throw cli::NewCommandError(cli::ExitStatus::RequestNotFormed, "Could not determine your home directory: " + home.errorText());
    return *home;
}

// The chosen root directory; empty when the user skipped.
std::string resolveSkillInstallRoot(Output& out, const SkillInstallFlags& flags) {
    auto gitRoot = DetectGitRoot();
    if (flags.project) {
        if (!gitRoot)
            throw cli::NewCommandError(cli::ExitStatus::BadInput, "Not in a git repository. Run this inside a git repository, or use --global "
                                          "to install into your home directory.");
        return *gitRoot;
    }
    if (flags.global) return skillInstallHomeDirectory();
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
    auto answer = readTrimmedLine();
    if (!answer) throw cli::NewCommandError(cli::ExitStatus::BadInput, "Could not read skill location choice from stdin: " + answer.errorText());
    out.write("\n");
    if (answer->empty() || *answer == "3") return "";
    if (*answer == "1") return *gitRoot;
    if (*answer == "2") return skillInstallHomeDirectory();
    throw cli::NewCommandError(cli::ExitStatus::BadInput, "Invalid skill location choice");
}

aiAgentInstallTarget resolveSkillInstallTarget(Output& out, const SkillInstallFlags& flags) {
    if (flags.claude && flags.agents) return aiAgentInstallTarget::Both;
    if (flags.claude) return aiAgentInstallTarget::Claude;
    if (flags.agents) return aiAgentInstallTarget::Agents;
    return promptAiAgentInstallTarget(out, "Which agents should use the Quillmar SKILL.md?");
}

bool confirmSkillUpdate(Output& out, const std::string& path) {
    out.printf("%s differs from the skill shipped with this CLI.\nUpdate it? [y/N]: ", path.c_str());
    auto answer = readTrimmedLine();
    if (!answer) throw cli::NewCommandError(cli::ExitStatus::BadInput, "Could not read update confirmation from stdin: " + answer.errorText());
    out.write("\n");
    std::string lower = toLowerAscii(*answer);
    return lower == "y" || lower == "yes";
}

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
        if (result.action == skillInstallAction::Kept) out.write("  -  " + text);
        else successPrintf(out, "{}", text);
    }
}

void installSkill(cli::Invocation& invocation) {
    Output& out = invocation.out;
    SkillInstallFlags flags{invocation.flagBool("project"), invocation.flagBool("global"),
                            invocation.flagBool("claude"), invocation.flagBool("agents"),
                            invocation.flagBool("update")};
    if (flags.project && flags.global)
        throw cli::NewUsageError(cli::ExitStatus::BadInput, "--project and --global cannot be used together");
    AiAgentFiles files = requireAiAgentFiles();
    printCommandTitle(out, "Install Quillmar SKILL");

    std::string root = resolveSkillInstallRoot(out, flags);
    aiAgentInstallTarget target = root.empty() ? aiAgentInstallTarget::None : resolveSkillInstallTarget(out, flags);
    if (target == aiAgentInstallTarget::None) {
        out.write("  Skipped. Nothing was installed.\n");
        return;
    }

    // Every question is answered before anything is written.
    std::vector<skillInstallResult> results;
    std::vector<std::string> toWrite;
    for (const auto& path : targetPaths(newAiAgentInstallPaths(root), target)) {
        skillInstallAction action = decideSkillInstallAction(out, path, files.SkillsMarkdown, flags.update);
        if (action == skillInstallAction::Installed || action == skillInstallAction::Updated) toWrite.push_back(path);
        results.push_back({action, path});
    }
    installAiAgentSkill(toWrite);
    renderSkillInstallResults(out, results);
}

}  // namespace

void addSkillInstallCommand(cli::Command& skill) {
    auto& command = skill.addCommand("install", "Install or update the Quillmar agent skill");
    command.longText =
        "Install the Quillmar SKILL.md shipped with this CLI for Claude\n"
        "(.claude/skills/quillmar) and for Codex and other agents (.agents/skills/quillmar),\n"
        "in the current git repository or in your home directory.\n\n"
        "Without flags it asks for the location and the agents. An up-to-date copy is\n"
        "left alone; a copy that differs is overwritten only after confirmation, or\n"
        "right away with --update.";
    command.example =
        "quillmar skill install\n"
        "quillmar skill install --project --claude\n"
        "quillmar skill install --global --claude --agents --update";
    command.handler = installSkill;
    command.addBoolFlag("project", 0, false, "Install into the current git repository.");
    command.addBoolFlag("global", 0, false, "Install into your home directory.");
    command.addBoolFlag("claude", 0, false, "Install for Claude (.claude/skills/quillmar).");
    command.addBoolFlag("agents", 0, false, "Install for Codex, OpenCode, CoPilot and Gemini (.agents/skills/quillmar).");
    command.addBoolFlag("update", 0, false, "Overwrite an outdated skill without asking.");
}

}  // namespace quillmar::commands
