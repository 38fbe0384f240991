/*
 * Chooses and stores init's default project. configureProject fetches the settings again and sorts
 * the project names. It then takes one of three paths: an explicit name, validated and written
 * unless it is already configured; a configured default that is still among the applications; or a
 * numbered prompt. With a git root the choice goes into the repository's project file; without
 * one, into the global settings. ProjectChoice holds references to the loaded context and the
 * refreshed settings, so it lives only inside configureProject.
 */
#include "commands/setup/project.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "cli/errors.h"
#include "term/quote.h"
#include "term/style.h"
#include "util/console.h"

namespace quillmar::commands {

namespace {

struct ProjectChoice {
    const SettingsContext& context;
    const GlobalSettings& settings;
    std::string settingsFile;
    bool reinitialize = false;

    // Known means present in the refreshed applications. A default naming a project the token no
    // longer reaches counts as unknown and is not kept.
    bool known(const std::string& name) const { return settings.Applications.count(name) > 0; }
    // Used only for messages; the file itself is written by WriteProjectSettings from the git
    // root.
    std::string projectFile() const { return context.GitRoot + "/" + kProjectSettingsFileName; }
};

std::string inParentheses(const std::string& path) { return terminalDim("(" + path + ")"); }

cli::CommandError writeFailure(const Error& error) {
    return cli::NewCommandError(cli::ExitStatus::WriteFailed, "Could not write project configuration to disk: " + error.text);
}

void saveRepositoryProject(Output& out, const ProjectChoice& choice, const std::string& name) {
    if (auto written = WriteProjectSettings(choice.context.GitRoot, name); !written) throw writeFailure(written.error());
    successPrintf(out, "Saved Quillmar project {} to {}\n", name, terminalDim(choice.projectFile()));
}

void saveGlobalProject(Output& out, const ProjectChoice& choice, const std::string& name) {
    if (auto written = WriteGlobalProjectSettings(name); !written) throw writeFailure(written.error());
    successPrintf(out, "Saved global Quillmar project {} to {}\n", name, terminalDim(choice.settingsFile));
}

void configureExplicitRepositoryProject(Output& out, const ProjectChoice& choice, const std::string& name) {
    const auto& context = choice.context;
    // Without reinitialize, a name already in the repository file is only confirmed, not
    // rewritten. Any other name, or reinitialize, writes it.
    if (!choice.reinitialize && context.HasProjectSettings && context.ProjectSettings.Project == name) {
        successPrintf(out, "Default project configured for this repository: {} {}\n", name,
                      inParentheses(choice.projectFile()));
        return;
    }
    saveRepositoryProject(out, choice, name);
}

void configureExplicitGlobalProject(Output& out, const ProjectChoice& choice, const std::string& name) {
    const auto& context = choice.context;
    // The global case mirrors the repository one, comparing against the global project settings
    // instead.
    if (!choice.reinitialize && context.HasGlobalProjectSettings && context.GlobalProjectSettings.Project == name) {
        successPrintf(out, "Default project globally configured: {} {}\n", name, inParentheses(choice.settingsFile));
        return;
    }
    saveGlobalProject(out, choice, name);
}

void configureExplicitProject(Output& out, const ProjectChoice& choice, const std::string& name) {
    // An unknown name is refused before anything is written, with the name quoted in the message.
    if (!choice.known(name)) throw cli::NewCommandError(cli::ExitStatus::BadInput, "Unknown Quillmar project " + goQuote(name));
    if (choice.context.HasGitRoot) configureExplicitRepositoryProject(out, choice, name);
    else configureExplicitGlobalProject(out, choice, name);
}

// The default that is already configured and still accessible, if any.
std::optional<std::string> keptDefault(Output& out, const ProjectChoice& choice) {
    const auto& context = choice.context;
    // Reinitialize never keeps a default, so the prompt follows unless an explicit name was given.
    if (choice.reinitialize) return std::nullopt;
    // Inside a repository only the repository file counts. A global default is not used as a
    // fallback there, so the user is asked instead.
    if (context.HasGitRoot) {
        if (context.HasProjectSettings && choice.known(context.ProjectSettings.Project)) {
            successPrintf(out, "Default project configured for this repository: {} {}\n", context.ProjectSettings.Project,
                          inParentheses(choice.projectFile()));
            return context.ProjectSettings.Project;
        }
        return std::nullopt;
    }
    if (context.HasGlobalProjectSettings && choice.known(context.GlobalProjectSettings.Project)) {
        successPrintf(out, "Default project globally configured: {} {}\n", context.GlobalProjectSettings.Project,
                      inParentheses(choice.settingsFile));
        return context.GlobalProjectSettings.Project;
    }
    return std::nullopt;
}

std::string currentDefaultMarker(const SettingsContext& context, const std::string& name) {
    // Inside a repository with a project file, only that file's project is marked, even when a
    // global default also exists.
    if (context.HasGitRoot && context.HasProjectSettings)
        return context.ProjectSettings.Project == name ? " (current repository default)" : "";
    if (context.HasGlobalProjectSettings && context.GlobalProjectSettings.Project == name)
        return " (current global default)";
    return "";
}

// The 1-based choice, or nothing for anything but a number in range.
std::optional<size_t> parseProjectNumber(const std::string& answer, size_t count) {
    size_t number = 0;
    // from_chars accepts neither a sign nor leading spaces, and the end check rejects trailing
    // text such as "2x". With 3 projects, "0" and "4" fail while "3" gives 3.
    auto [end, error] = std::from_chars(answer.data(), answer.data() + answer.size(), number);
    if (error != std::errc() || end != answer.data() + answer.size() || number < 1 || number > count)
        return std::nullopt;
    return number;
}

std::string askForProject(Output& out, const ProjectChoice& choice, const std::vector<std::string>& names) {
    printCommandSectionTitle(out, choice.context.HasGitRoot ? "Select a Quillmar project for this repository"
                                                       : "Select a global default Quillmar project");
    for (size_t i = 0; i < names.size(); ++i)
        out.printf("  %zu. %s%s\n", i + 1, names[i].c_str(), currentDefaultMarker(choice.context, names[i]).c_str());
    out.write("Enter project number: ");

    auto answer = readTrimmedLine(out);
    if (!answer) throw cli::NewCommandError(cli::ExitStatus::BadInput, "Could not read project selection from stdin: " + answer.errorText());
    auto number = parseProjectNumber(*answer, names.size());
    if (!number) throw cli::NewCommandError(cli::ExitStatus::BadInput, "Invalid project selection");
    out.write("\n");

    // The number is 1-based, so entry 1 is names[0]; the choice is saved before it is returned.
    const std::string& name = names[*number - 1];
    if (choice.context.HasGitRoot) saveRepositoryProject(out, choice, name);
    else saveGlobalProject(out, choice, name);
    return name;
}

}  // namespace

ConfiguredProject configureProject(Output& out, const std::string& explicitProject, bool reinitialize) {
    SettingsContext context = LoadSettingsContext();
    // The settings are read again through GetGlobalSettings, not reused from the import step. A
    // failure throws RequestNotFormed before any prompt.
    auto refreshed = GetGlobalSettings();
    if (!refreshed) throw cli::NewCommandError(cli::ExitStatus::RequestNotFormed, "Could not refresh CLI settings: " + refreshed.errorText());
    ConfiguredProject result{"", std::move(*refreshed)};

    std::vector<std::string> names;
    for (const auto& [name, application] : result.settings.Applications) names.push_back(name);
    // Sorting fixes the order in which the prompt numbers the projects.
    std::sort(names.begin(), names.end());
    // With no projects there is nothing to choose, so init stops here before writing or asking.
    if (names.empty())
        throw cli::NewCommandError(cli::ExitStatus::RequestNotFormed, "No Quillmar projects are available for this CLI token. Re-import your "
                                      "settings or verify project access.");

    auto settingsFile = GlobalSettingsFile();
    ProjectChoice choice{context, result.settings, settingsFile ? *settingsFile : std::string(), reinitialize};

    // An explicit name takes precedence over any configured default, kept or not.
    if (!explicitProject.empty()) {
        configureExplicitProject(out, choice, explicitProject);
        result.name = explicitProject;
    } else if (auto kept = keptDefault(out, choice)) {
        result.name = *kept;
    } else {
        result.name = askForProject(out, choice, names);
    }
    return result;
}

}  // namespace quillmar::commands
