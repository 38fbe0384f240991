/*
 * Chooses the project a command works on, trying in turn the explicit name, the repository's
 * project setting, the global one and, when allowed, the only configured application. When none
 * fits, it reports why. The is*DefaultProject helpers test whether a name is the default in the
 * global or repository settings of a SettingsContext.
 */
#include "backend/project_resolution.h"

#include "term/quote.h"

namespace quillmar::backend {

Result<ResolvedApplication> ResolveApplication(const GlobalSettings& settings,
                                               const ApplicationResolutionOptions& options) {
    const auto& apps = settings.Applications;
    // Called only with names already found in apps, so at() cannot throw.
    auto found = [&](const std::string& name) { return ResolvedApplication{name, apps.at(name)}; };

    if (!options.ExplicitProject.empty()) {
        if (apps.count(options.ExplicitProject)) return found(options.ExplicitProject);
        // An unknown explicit name fails at once, and no fallback is tried.
        return Error{"Unknown Quillmar project " + term::goQuote(options.ExplicitProject)};
    }

    std::string missing;
    if (auto repository = ReadProjectSettingsFromWorkingDirectory()) {
        if (apps.count(*repository)) return found(*repository);
        // Remembered so that the final message names the repository's project ahead of the global
        // one.
        missing = *repository;
    }

    // Without a readable global project setting, the Project field of the loaded settings is used.
    std::string global = ReadGlobalProjectSettings().value_or(settings.Project);
    if (!global.empty()) {
        if (apps.count(global)) return found(global);
        if (missing.empty()) missing = global;
    }

    // Reached only when neither default names a known application, so a stale default still gives
    // way to a single application.
    if (options.AllowSingleApplication && apps.size() == 1) return found(apps.begin()->first);

    if (missing.empty())
        return Error{"Cannot determine the Quillmar project. Run 'quillmar init' to select a default project."};
    return Error{"The configured Quillmar project " + term::goQuote(missing) +
                 " is no longer available. Run 'quillmar init --reinitialize' to choose another project."};
}

bool isGlobalDefaultProject(const std::string& name, const SettingsContext& context) {
    return context.HasGlobalProjectSettings && context.GlobalProjectSettings.Project == name;
}

bool isRepositoryDefaultProject(const std::string& name, const SettingsContext& context) {
    // The repository default counts only inside a git root.
    return context.HasGitRoot && context.HasProjectSettings && context.ProjectSettings.Project == name;
}

bool isDefaultProject(const std::string& name, const SettingsContext& context) {
    return isGlobalDefaultProject(name, context) || isRepositoryDefaultProject(name, context);
}

}  // namespace quillmar::backend
