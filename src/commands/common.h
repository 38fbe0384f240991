#pragma once
// Steps most command handlers share: loading settings, resolving the project,
// turning endpoint errors into command errors.
#include <string>
#include <vector>

#include "backend/project_resolution.h"
#include "backend/settings.h"
#include "cli/errors.h"

namespace quillmar::commands {

// Wording of the notice printed when no settings have been imported.
enum class SettingsNotice { RunningTraces, ListingProjects, CreatingEvents };

// Prints the three notice lines (base: the endpoint of the settings as far as
// they were read) and returns the status-10 error for `settingsError`.
cli::CommandError printSettingsMissingNotice(SettingsNotice variant, const std::string& settingsError);

// GetGlobalSettings, failing with status 10 (no notice).
GlobalSettings loadSettings();
// GetGlobalSettings, printing the settings-missing notice on failure.
GlobalSettings loadSettingsWithNotice(SettingsNotice variant);

// ResolveApplication, failing with status 1.
ResolvedApplication resolveProject(const GlobalSettings& settings, const ApplicationResolutionOptions& options);

// A project named exactly as in the settings (no default applies); otherwise
// lists the configured projects and fails with status 12 and `failure`.
const Application& requireConfiguredProject(const GlobalSettings& settings, const std::string& name,
                                            const std::string& failure);

// "[project_name]": the argument when exactly one was given, else empty.
std::string resolveOptionalProjectArgument(const std::vector<std::string>& args);

// "[project_name] <id>": with two arguments the first is the project.
struct ProjectAndId {
    std::string project;
    std::string id;
};
ProjectAndId splitProjectAndId(const std::vector<std::string>& args);

// Project names for shell completion, sorted; none when the settings cannot be loaded.
std::vector<std::string> completeProjectNames();

// Any other backend failure: status 10 with the error's text.
cli::CommandError backendFailure(const Error& error);

}  // namespace quillmar::commands
