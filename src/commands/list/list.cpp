#include "commands/list/list.h"

#include <algorithm>

#include "commands/common.h"
#include "commands/list/list_view.h"

namespace quillmar::commands {

cli::ViewPtr list(const ProjectListOptions&, cli::Context& context) {
    // git runs while the project list is fetched.
    PendingGitRoot gitRoot = PendingGitRoot::start();
    // The notice tells the settings loader which command is asking.
    const GlobalSettings settings = loadSettingsWithNotice(context.out, SettingsNotice::ListingProjects);
    ProjectList projects;
    for (const auto& [name, application] : settings.Applications) projects.names.push_back(name);
    std::sort(projects.names.begin(), projects.names.end());
    // The pending git root is consumed only here, after the names are collected, because the
    // settings context needs its result.
    projects.context = LoadSettingsContext(std::move(gitRoot));
    // The URL is derived from the settings' endpoint, so it matches the configured backend.
    projects.importSettingsUrl = importSettingsPageURL(settings.Endpoint());
    return projectListView(std::move(projects));
}

}  // namespace quillmar::commands
