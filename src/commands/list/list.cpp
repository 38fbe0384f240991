// `quillmar list`: the accessible projects with their default markers.
#include <fmt/format.h>

#include "cli/json_output.h"
#include "cli/root.h"
#include "commands/common.h"
#include "commands/layers.h"
#include "commands/list/json_view.h"
#include "commands/list/projects.h"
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
    // git runs while the project list is fetched.
    PendingGitRoot gitRoot = PendingGitRoot::start();
    if (cli::jsonRequested(invocation)) {
        // No notice: a failure is the error object on standard error alone.
        const GlobalSettings settings = loadSettings();
        JsonDocument doc = cli::newJsonDocument(invocation);
        writeProjectListJson(doc, settings, LoadSettingsContext(std::move(gitRoot)));
        cli::printJson(invocation, doc);
        return;
    }
    GlobalSettings settings = loadSettingsWithNotice(out, SettingsNotice::ListingProjects);
    SettingsContext context = LoadSettingsContext(std::move(gitRoot));

    const std::vector<std::string> names = sortedProjectNames(settings);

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
    cli::addJsonFlags(*command);
    cli::addRootCommand(root, cli::HelpGroup::Core, 20, std::move(command));
}

}  // namespace quillmar::commands
