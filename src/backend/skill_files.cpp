/*
 * Installs and inspects the embedded AI agent skill file in two places under a root, one under
 * .agents and one under .claude, each at skills/quillmar/SKILL.md. newAiAgentInstallPaths builds
 * the paths, targetPaths picks them per target, and writeAiAgentSkills writes them. Inspection
 * compares each copy's bytes with the embedded text and reports on the copies under both the git
 * root and the home directory.
 */
#include "backend/skill_files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "backend/settings.h"
#include "skill/embedded_skill.h"
#include "util/files.h"
#include "util/strings.h"

namespace quillmar::backend {

namespace {

constexpr const char* kSkillDirectory = "skills/quillmar/SKILL.md";

std::string joinPath(const std::string& root, const std::string& rest) { return cleanPath(root + "/" + rest); }

mode_t currentUmask() {
    // umask can only be read by setting it, so it is set to 0 here and then immediately restored
    // to the value returned.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A copy that is a symbolic link is rewritten where the link points, so a
// skill shared through a link stays shared.
std::string writeTargetOf(const std::string& path) {
    struct stat st;
    // Only a path that is itself a symbolic link is resolved. A regular file, a missing path, or a
    // link that realpath cannot resolve keeps the path as given.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

}  // namespace

Result<AiAgentFiles> PrepareAiAgentFiles(std::string_view builtIn) {
    // An empty template is refused, not handed on to be written.
    if (builtIn.empty()) return Error{"The embedded AI agent skills template is empty"};
    return AiAgentFiles{std::string(builtIn)};
}

Result<AiAgentFiles> PrepareAiAgentFiles() { return PrepareAiAgentFiles(embeddedSkillText); }

aiAgentInstallPaths newAiAgentInstallPaths(const std::string& rootDirectory) {
    aiAgentInstallPaths paths;
    paths.root = rootDirectory + "/";
    paths.agentRoot = joinPath(paths.root, ".agents");
    paths.agentSkillsPath = joinPath(paths.agentRoot, kSkillDirectory);
    paths.claudeRoot = joinPath(paths.root, ".claude");
    paths.claudeSkillsPath = joinPath(paths.claudeRoot, kSkillDirectory);
    return paths;
}

std::vector<std::string> targetPaths(const aiAgentInstallPaths& paths, aiAgentInstallTarget target) {
    switch (target) {
        case aiAgentInstallTarget::Claude: return {paths.claudeSkillsPath};
        case aiAgentInstallTarget::Agents: return {paths.agentSkillsPath};
        case aiAgentInstallTarget::Both: return {paths.agentSkillsPath, paths.claudeSkillsPath};
        case aiAgentInstallTarget::None: break;
    }
    return {};
}

std::vector<std::string> installedPaths(const aiAgentInstallPaths& paths, aiAgentInstallTarget target) {
    // The root is cleaned and given one trailing slash unless it is "/". With root /repo,
    // /repo/.claude/skills/quillmar/SKILL.md becomes .claude/skills/quillmar/SKILL.md, while a
    // path outside the root stays absolute.
    std::string prefix = cleanPath(paths.root);
    if (prefix != "/") prefix += "/";
    std::vector<std::string> relative;
    for (const auto& path : targetPaths(paths, target))
        relative.push_back(startsWith(path, prefix) ? path.substr(prefix.size()) : path);
    return relative;
}

aiAgentInstallTarget existingInstallTarget(const aiAgentInstallPaths& paths) {
    struct stat st;
    // lstat counts a dangling symbolic link as present; both copies give Both, otherwise whichever
    // copy exists.
    bool agents = ::lstat(paths.agentSkillsPath.c_str(), &st) == 0;
    bool claude = ::lstat(paths.claudeSkillsPath.c_str(), &st) == 0;
    if (agents && claude) return aiAgentInstallTarget::Both;
    if (claude) return aiAgentInstallTarget::Claude;
    if (agents) return aiAgentInstallTarget::Agents;
    return aiAgentInstallTarget::None;
}

std::string_view skillInstallStateLabel(skillInstallState state) {
    switch (state) {
        case skillInstallState::NotInstalled: return "not installed";
        case skillInstallState::UpToDate: return "up to date";
        case skillInstallState::Outdated: return "outdated";
        case skillInstallState::Unreadable: return "unreadable";
    }
    return "";
}

skillInstallState skillFileState(const std::string& path, std::string_view builtIn) {
    struct stat st;
    // Only a missing file counts as not installed; any other stat failure goes on to the read, and
    // a failed read counts as unreadable.
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return skillInstallState::NotInstalled;
    auto content = readFile(path);
    if (!content) return skillInstallState::Unreadable;
    // The comparison is byte for byte, so any difference, even a trailing newline, marks the copy
    // as outdated.
    return *content == builtIn ? skillInstallState::UpToDate : skillInstallState::Outdated;
}

std::string_view skillLocationStatus::label() const {
    if (updateResult == skillUpdateResult::Updated) return "updated";
    if (updateResult == skillUpdateResult::AlreadyUpToDate) return "already up to date";
    return skillInstallStateLabel(state);
}

std::vector<skillLocationStatus> skillLocationStatuses(const std::string& rootDirectory, std::string_view builtIn) {
    auto paths = newAiAgentInstallPaths(rootDirectory);
    // The .claude copy is listed first, then the .agents copy.
    return {{"Claude", paths.claudeSkillsPath, skillFileState(paths.claudeSkillsPath, builtIn)},
            {"Codex", paths.agentSkillsPath, skillFileState(paths.agentSkillsPath, builtIn)}};
}

std::vector<skillLocationStatus> skillStatusReport::allStatuses() const {
    std::vector<skillLocationStatus> all = projectStatuses;
    all.insert(all.end(), globalStatuses.begin(), globalStatuses.end());
    return all;
}

skillStatusReport inspectSkillStatus(std::string_view builtIn) {
    skillStatusReport report;
    if (auto root = DetectGitRoot()) {
        report.projectRoot = *root;
        report.projectStatuses = skillLocationStatuses(*root, builtIn);
    } else {
        report.projectUnavailableReason = "not in a git repository";
    }
    if (auto home = skillHomeDirectory()) {
        report.globalRoot = *home;
        report.globalStatuses = skillLocationStatuses(*home, builtIn);
    } else {
        report.globalUnavailableReason = "home directory unknown";
    }
    return report;
}

bool anySkillInstalled(const std::vector<skillLocationStatus>& statuses) {
    for (const auto& status : statuses)
        if (status.state != skillInstallState::NotInstalled) return true;
    return false;
}

Result<std::string> skillHomeDirectory() {
    const char* home = std::getenv("HOME");
    // Only $HOME is consulted here, not the user database that SettingsDir asks first.
    if (home == nullptr || *home == '\0') return Error{"$HOME is not defined"};
    return std::string(home);
}

Status writeAiAgentSkills(const std::vector<std::string>& paths, std::string_view builtIn) {
    // The mode is 0644 with the process umask applied: umask 027 gives 0640.
    const mode_t fileMode = 0644 & ~currentUmask();
    for (const auto& path : paths) {
        // Directories are made for the resolved target, so writing through a link creates the
        // directory of the link's destination.
        std::string target = writeTargetOf(path);
        if (auto made = makeDirectories(parentDirectory(target)); !made) return made.error();
        // Writing stops at the first failure; paths written before it stay written.
        if (auto written = writeFileAtomic(target, std::string(builtIn), fileMode); !written) return written.error();
    }
    return success();
}

}  // namespace quillmar::backend
