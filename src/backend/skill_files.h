#pragma once
// The agent skill file: where Claude and the other agents look for it, whether
// a copy matches the text shipped with this CLI, and writing copies.
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace quillmar::backend {

struct AiAgentFiles {
    std::string SkillsMarkdown;
};

// The built-in skill text; fails when it is empty (a broken build).
Result<AiAgentFiles> PrepareAiAgentFiles(std::string_view builtIn);
Result<AiAgentFiles> PrepareAiAgentFiles();

// The skill locations under one root (a repository or the home directory).
struct aiAgentInstallPaths {
    std::string root;  // the root directory followed by "/"
    std::string agentRoot;
    std::string agentSkillsPath;
    std::string claudeRoot;
    std::string claudeSkillsPath;
};

aiAgentInstallPaths newAiAgentInstallPaths(const std::string& rootDirectory);

enum class aiAgentInstallTarget { None = 0, Claude = 1, Agents = 2, Both = 3 };

// The files of a target, the agents file first.
std::vector<std::string> targetPaths(const aiAgentInstallPaths& paths, aiAgentInstallTarget target);
// The same files relative to the root, as in .agents/skills/quillmar/SKILL.md.
std::vector<std::string> installedPaths(const aiAgentInstallPaths& paths, aiAgentInstallTarget target);
// Which of the two files exist (a symbolic link counts, even a dangling one).
aiAgentInstallTarget existingInstallTarget(const aiAgentInstallPaths& paths);

enum class skillInstallState { NotInstalled = 0, UpToDate = 1, Outdated = 2, Unreadable = 3 };
std::string_view skillInstallStateLabel(skillInstallState state);

// Compares a copy byte for byte with the built-in text.
skillInstallState skillFileState(const std::string& path, std::string_view builtIn);

enum class skillUpdateResult { None = 0, Updated = 1, AlreadyUpToDate = 2 };

struct skillLocationStatus {
    std::string runtime;  // "Claude" or "Codex"
    std::string path;
    skillInstallState state = skillInstallState::NotInstalled;
    skillUpdateResult updateResult = skillUpdateResult::None;

    std::string_view label() const;
};

// Claude first, then Codex.
std::vector<skillLocationStatus> skillLocationStatuses(const std::string& rootDirectory, std::string_view builtIn);

struct skillStatusReport {
    std::string projectRoot;
    std::string projectUnavailableReason;
    std::vector<skillLocationStatus> projectStatuses;
    std::string globalRoot;
    std::string globalUnavailableReason;
    std::vector<skillLocationStatus> globalStatuses;

    std::vector<skillLocationStatus> allStatuses() const;
};

// Both locations: the current git repository and $HOME.
skillStatusReport inspectSkillStatus(std::string_view builtIn);

bool anySkillInstalled(const std::vector<skillLocationStatus>& statuses);

// $HOME; the skill commands never fall back to the user database so that a
// changed HOME (tests, sudo -E) is where copies go.
Result<std::string> skillHomeDirectory();

// Writes the built-in text to each path in order, creating missing
// directories; stops at the first failure (earlier files stay written).
Status writeAiAgentSkills(const std::vector<std::string>& paths, std::string_view builtIn);

}  // namespace quillmar::backend
