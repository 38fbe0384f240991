/*
 * Renders the skill status report both as text and as a JSON view, and derives the follow-up
 * commands that both forms suggest. skillStatusView binds the report to renderSkillStatus and
 * writeSkillStatusJson. The text path prints the title, one section per location and then the
 * hints. The JSON path converts each location into SkillLocationJson values that the wire field
 * tables serialize. Both paths rely on skillInstallWords, skillUpdateNeeded and anySkillInstalled,
 * so they suggest the same commands.
 */
#include "commands/skill/status_view.h"

#include <fmt/format.h>

#include <tuple>
#include <vector>

#include "term/style.h"
#include "util/strings.h"
#include "wire/encode.h"

namespace quillmar::commands {

namespace {

// The install command the hints suggest for one location: the location flag
// and a flag per missing copy; empty when no copy is missing.
CommandWords skillInstallWords(const std::string& locationFlag, const std::vector<skillLocationStatus>& statuses) {
    // Starts with four words, so a size of 4 after the loop means nothing was missing; e.g. a
    // missing .agents copy with "--project" gives "quillmar skill install --project --agents".
    CommandWords words{"quillmar", "skill", "install", locationFlag};
    for (const auto& status : statuses)
        if (status.state == skillInstallState::NotInstalled)
            words.push_back(status.runtime == "Claude" ? "--claude" : "--agents");
    if (words.size() == 4) return {};
    return words;
}

// Some copy is outdated or unreadable.
bool skillUpdateNeeded(const std::vector<skillLocationStatus>& statuses) {
    // Unreadable counts like Outdated, because rewriting the file settles both.
    for (const auto& status : statuses)
        if (status.state == skillInstallState::Outdated || status.state == skillInstallState::Unreadable) return true;
    return false;
}

void printSkillSection(Output& out, const std::string& title, const std::string& root,
                       const std::vector<skillLocationStatus>& statuses) {
    out.printf("%s  %s\n", commandSectionTitle(title).c_str(), terminalDim(root).c_str());
    for (const auto& status : statuses) {
        // Columns: the runtime padded to 6, the label to 18, then the dimmed path.
        std::string text = fmt::format("{:<6}  {:<18}  {}\n", status.runtime, status.label(), terminalDim(status.path));
        // Up-to-date rows print as success, outdated and unreadable rows as failure, and missing
        // rows with a plain dash.
        switch (status.state) {
            case skillInstallState::UpToDate: successPrintf(out, "{}", text); break;
            case skillInstallState::Outdated:
            case skillInstallState::Unreadable: failurePrintf(out, "{}", text); break;
            case skillInstallState::NotInstalled: out.write("  -  " + text); break;
        }
    }
    out.write("\n");
}

void printUnavailableSkillSection(Output& out, const std::string& title, const std::string& reason) {
    out.printf("%s  %s\n", commandSectionTitle(title).c_str(), terminalDim("(" + reason + ")").c_str());
    // Rows come from a fixed pair of runtime names rather than from statuses, and each one repeats
    // the reason.
    for (const char* runtime : {"Claude", "Codex"}) out.write(fmt::format("  -  {:<6}  {}\n", runtime, reason));
    out.write("\n");
}

void printLocation(Output& out, const std::string& title, const std::string& unavailableReason, const std::string& root,
                   const std::vector<skillLocationStatus>& statuses) {
    // A non-empty reason takes precedence, and that location's statuses are not printed.
    if (!unavailableReason.empty()) printUnavailableSkillSection(out, title, unavailableReason);
    else printSkillSection(out, title, root, statuses);
}

void renderSkillStatusReport(Output& out, const skillStatusReport& report) {
    printLocation(out, "Project", report.projectUnavailableReason, report.projectRoot, report.projectStatuses);
    printLocation(out, "Global", report.globalUnavailableReason, report.globalRoot, report.globalStatuses);
}

void printSkillInstallHint(Output& out, const std::string& location, const std::string& locationFlag,
                           const std::vector<skillLocationStatus>& statuses) {
    CommandWords words = skillInstallWords(locationFlag, statuses);
    if (words.empty()) return;
    // Drops the first three words, "quillmar skill install", so only the flags are spliced in,
    // e.g. "--global --claude".
    std::vector<std::string> flags(words.begin() + 3, words.end());
    out.printf("  %s\n", terminalDim(fmt::format("Run `quillmar skill install {}` to install the missing {} skill.",
                                                  join(flags, " "), location))
                              .c_str());
}

void printSkillUpdateHint(Output& out, const std::vector<skillLocationStatus>& statuses) {
    if (skillUpdateNeeded(statuses))
        out.printf("  %s\n", terminalDim("Run `quillmar skill update` to update all installed skill files.").c_str());
}

std::string stateName(skillInstallState state) {
    switch (state) {
        case skillInstallState::NotInstalled: return "notInstalled";
        case skillInstallState::UpToDate: return "upToDate";
        case skillInstallState::Outdated: return "outdated";
        case skillInstallState::Unreadable: return "unreadable";
    }
    return "notInstalled";
}

struct SkillCopyJson {
    std::string runtime;
    std::string path;
    std::string state;
};

// Field table used by the wire encoder to write a copy under the runtime, path and state keys.
inline auto wireFields(const SkillCopyJson*) {
    using namespace wire;
    return std::tuple{field("runtime", &SkillCopyJson::runtime), field("path", &SkillCopyJson::path),
                      field("state", &SkillCopyJson::state)};
}

struct SkillLocationJson {
    std::string root;
    bool available = false;
    std::string reason;  // why it is not available
    std::vector<SkillCopyJson> copies;
};

inline auto wireFields(const SkillLocationJson*) {
    using namespace wire;
    using L = SkillLocationJson;
    // reason is OmitEmpty, so an available location has no reason key at all.
    return std::tuple{field("root", &L::root), field("available", &L::available),
                      field("reason", &L::reason, OmitEmpty), field("copies", &L::copies)};
}

SkillLocationJson locationJson(const std::string& root, const std::string& unavailableReason,
                               const std::vector<skillLocationStatus>& statuses) {
    // available follows from an empty reason, and copies is filled only then; an unavailable
    // location keeps an empty list.
    SkillLocationJson location{root, unavailableReason.empty(), unavailableReason, {}};
    if (location.available)
        for (const auto& status : statuses)
            location.copies.push_back({status.runtime, status.path, stateName(status.state)});
    return location;
}

}  // namespace

cli::ViewPtr skillStatusView(skillStatusReport report) {
    return cli::makeView(std::move(report), renderSkillStatus, writeSkillStatusJson);
}

void renderSkillStatus(Output& out, const skillStatusReport& report) {
    printCommandTitle(out, kSkillStatusTitle);
    renderSkillStatusReport(out, report);
    renderSkillStatusHints(out, report.projectStatuses, report.globalStatuses);
}

void renderSkillStatusHints(Output& out, const std::vector<skillLocationStatus>& projectStatuses,
                            const std::vector<skillLocationStatus>& globalStatuses) {
    // With no copy in either location, one generic message replaces the per-location install hints
    // and the update hint.
    if (!anySkillInstalled(projectStatuses) && !anySkillInstalled(globalStatuses)) {
        out.write("  The Quillmar skill is not installed in any location.\n"
                  "  Run `quillmar skill install` to install it.\n");
        return;
    }
    printSkillInstallHint(out, "project", "--project", projectStatuses);
    printSkillInstallHint(out, "global", "--global", globalStatuses);
    // Joining both lists means the update hint appears at most once for the two locations
    // together.
    std::vector<skillLocationStatus> all = projectStatuses;
    all.insert(all.end(), globalStatuses.begin(), globalStatuses.end());
    printSkillUpdateHint(out, all);
}

void writeSkillStatusJson(JsonDocument& document, const skillStatusReport& report) {
    document.member("project", locationJson(report.projectRoot, report.projectUnavailableReason, report.projectStatuses))
        .member("global", locationJson(report.globalRoot, report.globalUnavailableReason, report.globalStatuses));

    std::vector<CommandWords> followUps;
    // Same rules as renderSkillStatusHints, but returned as command word lists instead of printed
    // sentences.
    if (!anySkillInstalled(report.projectStatuses) && !anySkillInstalled(report.globalStatuses)) {
        followUps.push_back({"quillmar", "skill", "install"});
    } else {
        for (auto words : {skillInstallWords("--project", report.projectStatuses),
                           skillInstallWords("--global", report.globalStatuses)})
            if (!words.empty()) followUps.push_back(std::move(words));
        if (skillUpdateNeeded(report.allStatuses())) followUps.push_back({"quillmar", "skill", "update"});
    }
    document.commands("followUps", followUps);
}

}  // namespace quillmar::commands
