#pragma once
// Steps most run functions share: loading settings, resolving the project,
// turning endpoint errors into command errors.
#include <string>
#include <string_view>
#include <vector>

#include "backend/project_resolution.h"
#include "backend/settings.h"
#include "cli/errors.h"
#include "term/output.h"
#include "commands/layers.h"

namespace quillmar::commands {

// Wording of the notice printed when no settings have been imported.
enum class SettingsNotice { RunningTraces, ListingProjects, CreatingEvents };

// Prints the three notice lines (base: the endpoint of the settings as far as
// they were read) and returns the status-10 error for `settingsError`.
cli::CommandError printSettingsMissingNotice(Output& out, SettingsNotice variant, const std::string& settingsError);

// GetGlobalSettings, failing with status 10 (no notice).
GlobalSettings loadSettings();
// GetGlobalSettings, printing the settings-missing notice on failure.
GlobalSettings loadSettingsWithNotice(Output& out, SettingsNotice variant);

// ResolveApplication, failing with status 1.
ResolvedApplication resolveProject(const GlobalSettings& settings, const ApplicationResolutionOptions& options);

// A project named exactly as in the settings (no default applies); otherwise
// lists the configured projects and fails with status 12 and `failure`.
const Application& requireConfiguredProject(Output& out, const GlobalSettings& settings, const std::string& name,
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

// What a command asked the backend for, so that its failures can name it.
struct AskedFor {
    std::string project = {};
    std::string service = {};      // as the user named it; empty: not checked
    std::string environment = {};  // likewise
    // The sentence for a resource the backend does not have; empty when a
    // missing resource is a backend failure like any other.
    std::string missing = {};
};

// The one place where backend errors become command errors. A service or
// environment the backend did not find (when `asked` names it) and a missing
// resource (when `asked` has a sentence for it) and a list too long for --all
// are the user's mistake, status 1; everything else is the backend's failure, status 10, shown as it is.
cli::CommandError backendFailure(const Error& error, const AskedFor& asked = {});

// "<what> <shownName> was not found for project <project>." with the project
// quoted; the caller formats the name (quoted, or a number as it is).
std::string notFoundForProject(std::string_view what, std::string_view shownName, std::string_view project);

}  // namespace quillmar::commands
