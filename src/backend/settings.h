#pragma once
// The settings directory and its files: settings.json, the repository's
// .quillmar.json, and the git root detection.
#include <future>
#include <optional>
#include <string>

#include "util/result.h"
#include "wire/codec.h"

namespace quillmar::backend {

// The HTTPS origin of the service's web application and API.
inline constexpr const char* kDefaultEndpointBase = "https://app.quillmar.io";

struct Application {
    std::string Organization;
    std::string Name;
    wire::List<std::string> AvailableHosts;
    std::string Signature;
    bool HasAiAgentsFeature = false;
};

// "organization/name", as a project is named on the command line.
inline std::string ProjectName(const Application& application) {
    return application.Organization + "/" + application.Name;
}

inline auto wireFields(const Application*) {
    using namespace wire;
    return std::tuple{field("organization", &Application::Organization), field("name", &Application::Name),
                      field("availableHosts", &Application::AvailableHosts),
                      field("signature", &Application::Signature),
                      field("hasAiAgentsFeature", &Application::HasAiAgentsFeature, OmitEmpty)};
}

// The web page where a CLI token is created and settings are imported, for
// printing: credentials in the endpoint base are hidden.
std::string importSettingsPageURL(const std::string& endpoint);

struct GlobalSettings {
    std::string Token;
    wire::Map<Application> Applications;
    std::string EndpointBase;
    std::string Project;

    // The configured endpoint, or the default endpoint base.
    std::string Endpoint() const { return EndpointBase.empty() ? kDefaultEndpointBase : EndpointBase; }
    Status Save() const;
};

inline auto wireFields(const GlobalSettings*) {
    using namespace wire;
    return std::tuple{field("token", &GlobalSettings::Token, OmitEmpty),
                      field("apps", &GlobalSettings::Applications, OmitEmpty),
                      field("endpoint", &GlobalSettings::EndpointBase, OmitEmpty),
                      field("project", &GlobalSettings::Project, OmitEmpty)};
}

struct ProjectSettings {
    std::string Project;
};

inline auto wireFields(const ProjectSettings*) { return std::tuple{wire::field("project", &ProjectSettings::Project)}; }

struct SettingsContext {
    std::string GitRoot;
    bool HasGitRoot = false;
    quillmar::backend::ProjectSettings ProjectSettings;
    bool HasProjectSettings = false;
    quillmar::backend::ProjectSettings GlobalProjectSettings;
    bool HasGlobalProjectSettings = false;
};

inline constexpr const char* kProjectSettingsFileName = ".quillmar.json";

// The settings directory: $QUILLMAR_SETTINGS_DIR, else .quillmar in the home
// directory the user database or $HOME names; fails with "cannot find user home".
Result<std::string> SettingsDir();
// The user database's home directory of the current user, if it names one.
// Tests put a lookup of their own in place; the previous one is returned.
using UserDatabaseHome = std::optional<std::string> (*)();
UserDatabaseHome replaceUserDatabaseHome(UserDatabaseHome lookup);
Result<std::string> GlobalSettingsFile();
Result<std::string> RunHistoryFile();
Result<std::string> TraceCacheFile();

bool HasGlobalSettings();
// Reads settings.json and refreshes the project list from the backend. Fails
// with the SettingsDir error when there is no settings directory.
Result<GlobalSettings> GetGlobalSettings();
Result<GlobalSettings> readGlobalSettingsFile();
Status writeGlobalSettingsFile(const GlobalSettings& settings);

Status WriteProjectSettings(const std::string& directory, const std::string& project);
std::optional<std::string> ReadProjectSettings(const std::string& directory);
std::optional<std::string> ReadProjectSettingsFromWorkingDirectory();
std::optional<std::string> ReadGlobalProjectSettings();
Status WriteGlobalProjectSettings(const std::string& project);

// The repository root `git rev-parse --show-toplevel` names, or nothing
// outside a repository (or without git).
std::optional<std::string> DetectGitRoot();

// DetectGitRoot started ahead of need on a thread of its own, so that
// starting git (the starting thread waits until the child is executing git),
// git's run and reading its answer overlap the command's other work, such as
// loading libcurl and its request to the backend.
class PendingGitRoot {
public:
    static PendingGitRoot start();
    // DetectGitRoot's answer, waiting for it if need be.
    std::optional<std::string> take();

private:
    std::future<std::optional<std::string>> root_;
    std::optional<std::string> detected_;  // when no thread could be started
};

SettingsContext LoadSettingsContext();
SettingsContext LoadSettingsContext(PendingGitRoot gitRoot);

}  // namespace quillmar::backend
