/*
 * Locates the settings directory and reads and writes the files in it, as well as the
 * per-repository project file. Global settings come from settings.json and are refreshed from the
 * backend by GetGlobalSettings, which keeps only the locally chosen project. A project name is
 * found in a project file at the git root or up from the working directory, or in the project
 * member of settings.json; LoadSettingsContext gathers the git root and both kinds of project
 * name. Git root detection can run ahead on a thread of its own through PendingGitRoot.
 */
#include "backend/settings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include <nlohmann/json.hpp>

#include "backend/settings_request.h"
#include "backend/url.h"
#include "util/files.h"
#include "util/process.h"
#include "util/strings.h"

namespace quillmar::backend {

namespace {

std::optional<std::string> homeFromUserDatabase() {
    struct passwd* entry = ::getpwuid(::getuid());
    if (entry && entry->pw_dir && *entry->pw_dir) return std::string(entry->pw_dir);
    return std::nullopt;
}

UserDatabaseHome userDatabaseHome = homeFromUserDatabase;

std::optional<std::string> userHomeDirectory() {
    // The user database is asked first, so a home from getpwuid wins over $HOME; an empty pw_dir
    // counts as none.
    if (auto home = userDatabaseHome()) return home;
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home);
    return std::nullopt;
}

Result<std::string> fileInSettingsDir(const char* name) {
    auto dir = SettingsDir();
    if (!dir) return dir.error();
    return *dir + "/" + name;
}

std::optional<std::string> workingDirectory() {
    std::string buffer(4096, '\0');
    // getcwd fails with ERANGE when the buffer is too short; the buffer doubles (4096, 8192, ...)
    // until the path fits, and any other error gives no directory.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
    // c_str() stops at the first NUL, which drops the unused tail of the buffer.
    return std::string(buffer.c_str());
}

}  // namespace

UserDatabaseHome replaceUserDatabaseHome(UserDatabaseHome lookup) { return std::exchange(userDatabaseHome, lookup); }

Result<std::string> SettingsDir() {
    const char* overridden = std::getenv("QUILLMAR_SETTINGS_DIR");
    // An empty override counts as unset.
    if (overridden && *overridden) return std::string(overridden);
    if (auto home = userHomeDirectory()) return *home + "/.quillmar";
    return Error{"cannot find user home"};
}

Result<std::string> GlobalSettingsFile() { return fileInSettingsDir("settings.json"); }
Result<std::string> RunHistoryFile() { return fileInSettingsDir("run-history.json"); }
Result<std::string> TraceCacheFile() { return fileInSettingsDir("cache.sqlite"); }

bool HasGlobalSettings() {
    auto path = GlobalSettingsFile();
    return path && pathExists(*path);
}

std::string importSettingsPageURL(const std::string& endpoint) {
    return url::redactCredentials(endpoint) + "/user/cli-import-settings";
}

namespace {
struct settingsTokenDTO {
    std::string Token;
};
inline auto wireFields(const settingsTokenDTO*) { return std::tuple{wire::field("token", &settingsTokenDTO::Token)}; }
}  // namespace

Result<GlobalSettings> readGlobalSettingsFile() {
    auto path = GlobalSettingsFile();
    if (!path) return path.error();
    auto content = readFile(*path);
    if (!content) return content.error();
    GlobalSettings settings;
    if (auto status = wire::decodeInto(*content, settings); !status) return status.error();
    // The token is checked when it is sent, not repaired into another one.
    settingsTokenDTO verbatim;
    (void)wire::decodeInto(*content, verbatim, wire::Strings::Verbatim);
    settings.Token = verbatim.Token;
    return settings;
}

Status writeGlobalSettingsFile(const GlobalSettings& settings) {
    auto path = GlobalSettingsFile();
    if (!path) return path.error();
    return writeFileAtomic(*path, wire::encode(settings), 0600);
}

Status GlobalSettings::Save() const {
    auto dir = SettingsDir();
    if (!dir) return dir.error();
    struct stat st;
    // Only a missing directory is created; if the path exists or stat fails for another reason,
    // the write below reports any problem.
    if (::stat(dir->c_str(), &st) != 0 && errno == ENOENT) {
        if (::mkdir(dir->c_str(), 0700) != 0) return Error{"mkdir " + *dir + ": " + std::strerror(errno)};
    }
    return writeGlobalSettingsFile(*this);
}

Result<GlobalSettings> GetGlobalSettings() {
    // Without a settings directory there is no file to look for: the error says why.
    auto path = GlobalSettingsFile();
    if (!path) return path.error();
    if (!pathExists(*path)) return Error{"Cannot find settings file"};
    auto stored = readGlobalSettingsFile();
    if (!stored) return stored.error();
    if (stored->Token.empty()) return Error{"No valid token found in settings, please re-import settings"};
    // The backend's answer replaces everything else read from the file; only the locally chosen
    // project is carried over.
    auto fetched = FetchGlobalSettings(stored->Token, stored->Endpoint());
    if (!fetched) return fetched.error();
    fetched->Project = stored->Project;
    return fetched;
}

namespace {

// The project file's new text: `project` first, then every other member of
// the existing file (budgets, members of newer versions) as it was.
Result<std::string> projectFileText(const std::string& path, const std::string& project) {
    // A file holding only the project member, indented by two spaces and ending in a newline.
    const std::string plain = wire::encode(ProjectSettings{project}, wire::Indent::TwoBlanks) + "\n";
    if (!pathExists(path)) return plain;
    auto content = readFile(path);
    if (!content) return content.error();
    // An existing but blank file is treated like a missing one.
    if (trimSpace(*content).empty()) return plain;
    auto existing = nlohmann::ordered_json::parse(*content, nullptr, false);
    if (!existing.is_object())
        return Error{path + " is not a JSON object; correct or remove it, as it would otherwise be lost"};
    nlohmann::ordered_json rewritten = nlohmann::ordered_json::object();
    rewritten["project"] = project;
    for (auto it = existing.begin(); it != existing.end(); ++it)
        if (toLowerAscii(it.key()) != "project") rewritten[it.key()] = it.value();
    // With no other members left, the plain encoding is used so the text matches a freshly written
    // file.
    if (rewritten.size() == 1) return plain;
    // Invalid UTF-8 in the kept values is replaced, so dump does not throw.
    return rewritten.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

Status WriteProjectSettings(const std::string& directory, const std::string& project) {
    const std::string path = directory + "/" + kProjectSettingsFileName;
    auto text = projectFileText(path, project);
    if (!text) return text.error();
    return writeFileAtomic(path, *text, 0644);
}

std::optional<std::string> ReadProjectSettings(const std::string& directory) {
    auto content = readFile(directory + "/" + kProjectSettingsFileName);
    if (!content) return std::nullopt;
    ProjectSettings settings;
    if (!wire::decodeInto(*content, settings) || settings.Project.empty()) return std::nullopt;
    return settings.Project;
}

std::optional<std::string> ReadProjectSettingsFromWorkingDirectory() {
    auto cwd = workingDirectory();
    if (!cwd) return std::nullopt;
    std::string directory = cleanPath(*cwd);
    while (true) {
        // Tries each directory from the working directory up to the root, for example /a/b, then
        // /a, then /. It stops at the first project file that decodes with a non-empty project, or
        // when the parent equals the directory.
        if (auto project = ReadProjectSettings(directory)) return project;
        std::string parent = parentDirectory(directory);
        if (parent == directory) return std::nullopt;
        directory = parent;
    }
}

std::optional<std::string> ReadGlobalProjectSettings() {
    auto settings = readGlobalSettingsFile();
    if (!settings || settings->Project.empty()) return std::nullopt;
    return settings->Project;
}

Status WriteGlobalProjectSettings(const std::string& project) {
    GlobalSettings settings;
    auto path = GlobalSettingsFile();
    if (!path) return path.error();
    // A missing file starts from empty settings; an existing file that cannot be read stops the
    // write, so its token and projects are not overwritten.
    if (pathExists(*path)) {
        auto stored = readGlobalSettingsFile();
        if (!stored) return stored.error();
        settings = std::move(*stored);
    }
    settings.Project = project;
    return settings.Save();
}

std::optional<std::string> DetectGitRoot() {
    auto run = runCapture({"git", "rev-parse", "--show-toplevel"});
    if (!run || run->exitStatus != 0) return std::nullopt;
    std::string_view output = trimSpace(run->out);
    if (output.empty()) return std::nullopt;
    return cleanPath(std::string(output));
}

PendingGitRoot PendingGitRoot::start() {
    PendingGitRoot pending;
    try {
        // launch::async throws system_error when no thread can be started; detection then runs
        // here, synchronously.
        pending.root_ = std::async(std::launch::async, DetectGitRoot);
    } catch (const std::system_error&) {
        pending.detected_ = DetectGitRoot();
    }
    return pending;
}

std::optional<std::string> PendingGitRoot::take() {
    // After get() the future is no longer valid, so a second take() returns detected_, which is
    // empty when a thread was used.
    if (root_.valid()) return root_.get();
    return std::move(detected_);
}

namespace {

SettingsContext settingsContextOf(std::optional<std::string> gitRoot) {
    SettingsContext context;
    // The project file is looked for only at the git root, not in the directories between it and
    // the working directory.
    if (gitRoot) {
        context.GitRoot = *gitRoot;
        context.HasGitRoot = true;
        if (auto project = ReadProjectSettings(*gitRoot)) {
            context.ProjectSettings.Project = *project;
            context.HasProjectSettings = true;
        }
    }
    if (auto project = ReadGlobalProjectSettings()) {
        context.GlobalProjectSettings.Project = *project;
        context.HasGlobalProjectSettings = true;
    }
    return context;
}

}  // namespace

SettingsContext LoadSettingsContext() { return settingsContextOf(DetectGitRoot()); }

SettingsContext LoadSettingsContext(PendingGitRoot gitRoot) { return settingsContextOf(gitRoot.take()); }

}  // namespace quillmar::backend
