/*
 * Steps shared by run functions: each loader calls the settings or project-resolution backend and
 * turns a failed result into a thrown command error. A settings failure gives BackendFailed,
 * optionally after a notice pointing to the import page of the endpoint. A resolution failure
 * gives BadInput. backendFailure is the single mapping from backend error kinds to command errors,
 * and it uses what the command asked for to word the user's own mistakes. The positional-argument
 * helpers only split words and never validate them.
 */
#include "commands/common.h"
#include "commands/layers.h"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>

#include "backend/every_page.h"
#include "term/quote.h"

namespace quillmar::commands {

// Falls back to kDefaultEndpointBase when no global settings file can be read. Only the
// CreatingEvents wording ends the visit line with a period. The error is returned rather than
// thrown, so the caller decides to throw it.
cli::CommandError printSettingsMissingNotice(Output& out, SettingsNotice variant, const std::string& settingsError) {
    std::string base = kDefaultEndpointBase;
    if (auto stored = readGlobalSettingsFile()) base = stored->Endpoint();
    const char* first = "";
    std::string visit = "Visit " + importSettingsPageURL(base) + " to continue";
    switch (variant) {
        case SettingsNotice::RunningTraces: first = "You must import profiling settings before running traces."; break;
        case SettingsNotice::ListingProjects: first = "You must import profiling settings before listing projects."; break;
        case SettingsNotice::CreatingEvents:
            first = "You must import profiling settings before creating events.";
            visit += ".";
            break;
    }
    out.printf("%s\n%s\nFollow the instructions on the webpage to import your settings.\n", first, visit.c_str());
    return cli::NewCommandError(cli::ExitStatus::BackendFailed, settingsError);
}

GlobalSettings loadSettings() {
    auto settings = GetGlobalSettings();
    if (!settings) throw cli::NewCommandError(cli::ExitStatus::BackendFailed, settings.errorText());
    return std::move(*settings);
}

GlobalSettings loadSettingsWithNotice(Output& out, SettingsNotice variant) {
    auto settings = GetGlobalSettings();
    // The notice is printed first, and then the error it returned is thrown.
    if (!settings) throw printSettingsMissingNotice(out, variant, settings.errorText());
    return std::move(*settings);
}

ResolvedApplication resolveProject(const GlobalSettings& settings, const ApplicationResolutionOptions& options) {
    auto resolved = ResolveApplication(settings, options);
    if (!resolved) throw cli::NewCommandError(cli::ExitStatus::BadInput, resolved.errorText());
    return std::move(*resolved);
}

// Looks up the settings key exactly. On a miss it prints the configured names sorted, their count,
// and the import page of the settings' endpoint, then throws UnknownProject with the caller's
// message. It never returns normally in that case.
const Application& requireConfiguredProject(Output& out, const GlobalSettings& settings, const std::string& name,
                                            const std::string& failure) {
    auto found = settings.Applications.find(name);
    if (found != settings.Applications.end()) return found->second;

    std::vector<std::string> names;
    for (const auto& [key, app] : settings.Applications) names.push_back(key);
    std::sort(names.begin(), names.end());
    std::string rendered = fmt::format("Your profiling settings do not contain a project with name '{}'.\n", name);
    rendered += fmt::format("You currently have the following {} project(s) configured:\n", names.size());
    for (const auto& key : names) rendered += "  - " + key + "\n";
    rendered += "\n\nIf you are missing a project you may need to reimport the settings.\n";
    rendered += "Visit " + importSettingsPageURL(settings.Endpoint()) + " for more information.\n";
    out.write(rendered);
    throw cli::NewCommandError(cli::ExitStatus::UnknownProject, failure);
}

std::string resolveOptionalProjectArgument(const std::vector<std::string>& args) {
    // Zero arguments, or two or more, give an empty name.
    return args.size() == 1 ? args[0] : std::string();
}

// Arguments beyond the second are ignored. An empty list leaves both fields empty.
ProjectAndId splitProjectAndId(const std::vector<std::string>& args) {
    if (args.size() >= 2) return {args[0], args[1]};
    if (args.size() == 1) return {"", args[0]};
    return {};
}

// When the settings fail to load, the list is empty, so completion offers nothing instead of
// failing.
std::vector<std::string> completeProjectNames() {
    std::vector<std::string> names;
    if (auto settings = GetGlobalSettings())
        for (const auto& [name, app] : settings->Applications) names.push_back(name);
    return names;
}

std::string notFoundForProject(std::string_view what, std::string_view shownName, std::string_view project) {
    return fmt::format("{} {} was not found for project {}.", what, shownName, goQuote(project));
}

// The not-found kinds become the user's mistake only when the command supplied the matching name
// or sentence; otherwise they fall through to the generic backend failure. TooManyPages always
// becomes BadInput, naming kMaxPages and the page count carried in error.subject.
cli::CommandError backendFailure(const Error& error, const AskedFor& asked) {
    switch (error.kind) {
        case ErrorKind::ServiceNotFound:
            if (!asked.service.empty())
                return cli::NewCommandError(cli::ExitStatus::BadInput, notFoundForProject("Service", goQuote(asked.service), asked.project));
            break;
        case ErrorKind::EnvironmentNotFound:
            if (!asked.environment.empty())
                return cli::NewCommandError(cli::ExitStatus::BadInput, notFoundForProject("Environment", goQuote(asked.environment), asked.project));
            break;
        case ErrorKind::NotFound:
            if (!asked.missing.empty()) return cli::NewCommandError(cli::ExitStatus::BadInput, asked.missing);
            break;
        case ErrorKind::TooManyPages:
            return cli::NewCommandError(cli::ExitStatus::BadInput,
                                        "--all fetches at most " + std::to_string(kMaxPages) +
                                            " pages, and this list has " + error.subject +
                                            ". Narrow it down with its filters, or read it page by page with --page.");
        default: break;
    }
    return cli::NewCommandError(cli::ExitStatus::BackendFailed, error.text);
}

}  // namespace quillmar::commands
