#include "commands/skill/status_view.h"

#include <cstdio>
#include <fmt/format.h>

#include "term/style.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

void printSkillSection(const std::string& title, const std::string& root,
                       const std::vector<skillLocationStatus>& statuses) {
    std::printf("%s  %s\n", commandSectionTitle(title).c_str(), terminalDim(root).c_str());
    for (const auto& status : statuses) {
        std::string text = fmt::format("{:<6}  {:<18}  {}\n", status.runtime, status.label(), terminalDim(status.path));
        switch (status.state) {
            case skillInstallState::UpToDate: successPrintf("{}", text); break;
            case skillInstallState::Outdated:
            case skillInstallState::Unreadable: failurePrintf("{}", text); break;
            case skillInstallState::NotInstalled: std::fputs(("  -  " + text).c_str(), stdout); break;
        }
    }
    std::fputs("\n", stdout);
}

void printUnavailableSkillSection(const std::string& title, const std::string& reason) {
    std::printf("%s  %s\n", commandSectionTitle(title).c_str(), terminalDim("(" + reason + ")").c_str());
    for (const char* runtime : {"Claude", "Codex"}) std::fputs(fmt::format("  -  {:<6}  {}\n", runtime, reason).c_str(), stdout);
    std::fputs("\n", stdout);
}

void printLocation(const std::string& title, const std::string& unavailableReason, const std::string& root,
                   const std::vector<skillLocationStatus>& statuses) {
    if (!unavailableReason.empty()) printUnavailableSkillSection(title, unavailableReason);
    else printSkillSection(title, root, statuses);
}

void printSkillInstallHint(const std::string& location, const std::string& locationFlag,
                           const std::vector<skillLocationStatus>& statuses) {
    std::vector<std::string> flags{locationFlag};
    for (const auto& status : statuses)
        if (status.state == skillInstallState::NotInstalled)
            flags.push_back(status.runtime == "Claude" ? "--claude" : "--agents");
    if (flags.size() == 1) return;
    std::printf("  %s\n", terminalDim(fmt::format("Run `quillmar skill install {}` to install the missing {} skill.",
                                                  join(flags, " "), location))
                              .c_str());
}

void printSkillUpdateHint(const std::vector<skillLocationStatus>& statuses) {
    for (const auto& status : statuses) {
        if (status.state == skillInstallState::Outdated || status.state == skillInstallState::Unreadable) {
            std::printf("  %s\n", terminalDim("Run `quillmar skill update` to update all installed skill files.").c_str());
            return;
        }
    }
}

}  // namespace

void renderSkillStatusReport(const skillStatusReport& report) {
    printLocation("Project", report.projectUnavailableReason, report.projectRoot, report.projectStatuses);
    printLocation("Global", report.globalUnavailableReason, report.globalRoot, report.globalStatuses);
}

void renderSkillStatusHints(const std::vector<skillLocationStatus>& projectStatuses,
                            const std::vector<skillLocationStatus>& globalStatuses) {
    if (!anySkillInstalled(projectStatuses) && !anySkillInstalled(globalStatuses)) {
        std::fputs("  The Quillmar skill is not installed in any location.\n"
                   "  Run `quillmar skill install` to install it.\n",
                   stdout);
        return;
    }
    printSkillInstallHint("project", "--project", projectStatuses);
    printSkillInstallHint("global", "--global", globalStatuses);
    std::vector<skillLocationStatus> all = projectStatuses;
    all.insert(all.end(), globalStatuses.begin(), globalStatuses.end());
    printSkillUpdateHint(all);
}

}  // namespace quillmar::commands
