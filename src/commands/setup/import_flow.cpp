/*
 * Gets a CLI token, exchanges it with the backend for the global settings and stores them.
 * getImportToken takes the token from the single argument, from the stored settings (a refresh) or
 * from an interactive prompt. runImportFlow then fetches the settings, carries over the stored
 * global project, saves and empties the run history. Each failure is thrown as a command error
 * with its own exit status. A bad token or a failed fetch throws before anything is written.
 */
#include "commands/setup/import_flow.h"

#include "backend/settings.h"
#include "backend/settings_request.h"
#include "cli/errors.h"
#include "term/style.h"
#include "util/console.h"
#include "util/files.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

constexpr const char* kUrlNotSupported =
    "Configuring the CLI with a URL is not supported anymore in v0.4 and upwards";

// The refreshed flag marks a token taken from the stored settings; it changes only the success
// line.
struct ImportToken {
    std::string token;
    std::string endpoint;  // where the token is exchanged for the settings
    bool refreshed = false;
};

std::string promptForToken(Output& out, const std::string& endpoint) {
    failurePrintf(out, "No Quillmar CLI settings found.\n");
    out.printf("\nVisit %s to create a CLI token.\n", terminalURL(importSettingsPageURL(endpoint)).c_str());
    out.write("Enter CLI token: ");

    auto answer = readSecretLine(out);
    // An unreadable line, an empty answer and a URL are each refused with BadInput, so no request
    // is made.
    if (!answer)
        throw cli::NewCommandError(cli::ExitStatus::BadInput, "Could not read token from stdin: " + answer.errorText());
    if (answer->empty()) throw cli::NewCommandError(cli::ExitStatus::BadInput, "Missing token to import settings");
    if (startsWith(*answer, "https://")) throw cli::NewUsageError(cli::ExitStatus::BadInput, kUrlNotSupported);
    out.write("\n");
    return *answer;
}

ImportToken getImportToken(Output& out, const std::vector<std::string>& args, const std::string& endpoint) {
    if (args.size() == 1) {
        // A URL given as the argument gets the same dedicated usage error as a pasted one.
        if (startsWith(args[0], "https://")) throw cli::NewUsageError(cli::ExitStatus::BadInput, kUrlNotSupported);
        return {args[0], endpoint, false};
    }
    if (HasGlobalSettings()) {
        // Refreshing keeps the endpoint the settings were imported from.
        if (auto stored = GetGlobalSettings()) return {stored->Token, stored->Endpoint(), true};
    }
    // An empty endpoint means the default base, used for both the token page link and the
    // exchange.
    const std::string asked = endpoint.empty() ? std::string(kDefaultEndpointBase) : endpoint;
    return {promptForToken(out, asked), asked, false};
}

// Traces of the previous settings must not be compared with the new ones.
// Like every run history write, a failure is ignored.
void resetRunHistory() {
    // Replaces the history with an empty JSON object, file mode 0600; when no history path
    // resolves, nothing is written.
    if (auto path = RunHistoryFile()) (void)writeFileAtomic(*path, "{}", 0600);
}

}  // namespace

void runImportFlow(Output& out, const std::vector<std::string>& args, const std::string& endpoint,
                   bool showProfilingHint) {
    ImportToken token = getImportToken(out, args, endpoint);

    auto fetched = FetchGlobalSettings(token.token, token.endpoint);
    if (!fetched)
        throw cli::NewCommandError(cli::ExitStatus::RequestNotFormed,
                                   "Could not import settings with given token: " + fetched.errorText());
    GlobalSettings settings = std::move(*fetched);
    // The fetched settings are combined with the project from the stored global project settings
    // before saving, so the default chosen earlier is carried over.
    if (auto project = ReadGlobalProjectSettings()) settings.Project = *project;

    if (auto saved = settings.Save(); !saved)
        throw cli::NewCommandError(cli::ExitStatus::WriteFailed,
                                   "Could not write settings to disk: " + saved.errorText());
    // The history is reset only after a successful save, so a failed import leaves the previous
    // history in place.
    resetRunHistory();

    if (token.refreshed) successPrintf(out, "Refreshed Quillmar CLI settings.\n");
    else successPrintf(out, "Imported settings for Quillmar Profiler CLI.\n");
    if (showProfilingHint) out.write("\nYou can now start profiling with 'quillmar run <args>'\n");
}

}  // namespace quillmar::commands
