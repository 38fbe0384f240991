/*
 * Writes the skill status as JSON by driving the streaming writer directly. It emits a project and
 * a global object, each holding its root, availability, an optional reason and its copies,
 * followed by the suggested follow-up commands. Those follow-ups use the same rules as the text
 * hints.
 */
#include "commands/skill/status_view.h"

namespace quillmar::commands {

namespace {

// Gives the camel-case JSON name of each state; any value outside the four enumerators falls back
// to "notInstalled".
std::string stateName(skillInstallState state) {
    switch (state) {
        case skillInstallState::NotInstalled: return "notInstalled";
        case skillInstallState::UpToDate: return "upToDate";
        case skillInstallState::Outdated: return "outdated";
        case skillInstallState::Unreadable: return "unreadable";
    }
    return "notInstalled";
}

void writeLocation(wire::Writer& writer, const std::string& root, const std::string& unavailableReason,
                   const std::vector<skillLocationStatus>& statuses) {
    writer.beginObject();
    writer.key("root");
    writer.string(root);
    writer.key("available");
    // Availability comes from the reason: an empty reason means the location was inspected.
    writer.boolean(unavailableReason.empty());
    if (!unavailableReason.empty()) {
        writer.key("reason");
        writer.string(unavailableReason);
    }
    // The copies key is always written, as an empty array when the location is unavailable, so
    // readers can rely on it being there.
    writer.key("copies");
    writer.beginArray();
    if (unavailableReason.empty()) {
        for (const auto& status : statuses) {
            writer.beginObject();
            writer.key("runtime");
            writer.string(status.runtime);
            writer.key("path");
            writer.string(status.path);
            writer.key("state");
            writer.string(stateName(status.state));
            writer.endObject();
        }
    }
    writer.endArray();
    writer.endObject();
}

}  // namespace

void writeSkillStatusJson(JsonDocument& document, const skillStatusReport& report) {
    wire::Writer& writer = document.writer();
    writer.key("project");
    writeLocation(writer, report.projectRoot, report.projectUnavailableReason, report.projectStatuses);
    writer.key("global");
    writeLocation(writer, report.globalRoot, report.globalUnavailableReason, report.globalStatuses);

    std::vector<CommandWords> followUps;
    // With no copy anywhere, the single bare install command replaces the per-location ones.
    if (!anySkillInstalled(report.projectStatuses) && !anySkillInstalled(report.globalStatuses)) {
        followUps.push_back({"quillmar", "skill", "install"});
    } else {
        // Each location adds its install command only when a copy is missing there; update is
        // added once when any copy in either location is outdated or unreadable.
        for (auto words : {skillInstallWords("--project", report.projectStatuses),
                           skillInstallWords("--global", report.globalStatuses)})
            if (!words.empty()) followUps.push_back(std::move(words));
        if (skillUpdateNeeded(report.allStatuses())) followUps.push_back({"quillmar", "skill", "update"});
    }
    document.commands("followUps", followUps);
}

}  // namespace quillmar::commands
