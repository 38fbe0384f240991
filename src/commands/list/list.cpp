// `quillmar list`: the accessible projects with their default markers.
#include <algorithm>
#include "commands/layers.h"
#include <cstdio>
#include <fmt/format.h>

#include "cli/root.h"
#include "commands/common.h"
#include "commands/registry.h"
#include "term/style.h"

namespace quillmar::commands {

namespace {

std::string formatProjectListSuffix(const std::string& name, const SettingsContext& context) {
    std::vector<std::string> labels;
    if (isGlobalDefaultProject(name, context)) labels.push_back("global default");
    if (isRepositoryDefaultProject(name, context)) labels.push_back("repository default");
    if (labels.empty()) return "";
    return " (" + fmt::format("{}", fmt::join(labels, ", ")) + ")";
}

std::string formatProjectListEntry(const std::string& name, const SettingsContext& context) {
    std::string entry = name + formatProjectListSuffix(name, context);
    return isDefaultProject(name, context) ? terminalBold(entry) : entry;
}

void list(cli::Invocation& invocation) {
    Output& out = invocation.out;
    GlobalSettings settings = loadSettingsWithNotice(out, SettingsNotice::ListingProjects);
    SettingsContext context = LoadSettingsContext();

    std::vector<std::string> names;
    for (const auto& [name, app] : settings.Applications) names.push_back(name);
    std::sort(names.begin(), names.end());

    std::string rendered = fmt::format("You currently have the following {} project(s) configured:\n", names.size());
    for (const auto& name : names) rendered += "  - " + formatProjectListEntry(name, context) + "\n";
    rendered += "\n\nIf you are missing a project you my need to reimport the settings.\n";
    rendered += "Visit " + importSettingsPageURL(settings.Endpoint()) + " for more information.\n";
    out.write(rendered);
}

}  // namespace

void registerListCommand(cli::Command& root) {
    auto command = std::make_unique<cli::Command>("list", "Print a list of all available projects");
    command->handler = list;
    cli::addRootCommand(root, "core", std::move(command));
}

}  // namespace quillmar::commands
