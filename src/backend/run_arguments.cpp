/*
 * Splits the words of `run` into an optional project, the executable and its arguments, and infers
 * the project when none was given. Inference first tries the configured defaults. Next comes an
 * API key, taken from the setup provider or, for PHP, from the command's arguments, and checked
 * against each application's signature. Last, for HTTP clients, it looks for each application's
 * hosts in the arguments.
 */
#include "backend/run_arguments.h"

#include "backend/project_resolution.h"
#include "backend/run_executables.h"
#include "backend/run_signature.h"
#include "util/strings.h"

namespace quillmar::backend {

Result<RunArguments> CommandLineArgumentsParser::ParseArguments(const std::vector<std::string>& args) const {
    RunArguments parsed;
    if (args.empty()) return Error{"Missing arguments"};
    size_t first = 0;
    // Example: {"shop","php","x.php"} with a project named shop gives project shop, executable php
    // and arguments {"x.php"}; a command that shares a project's name is always read as that
    // project.
    if (settings_.Applications.count(args[0]) > 0) {
        if (args.size() < 2) return Error{"Project " + args[0] + " given, but command is missing."};
        parsed.projectName = args[0];
        first = 1;
    }
    parsed.executable = args[first];
    parsed.commandArguments.assign(args.begin() + static_cast<std::ptrdiff_t>(first) + 1, args.end());
    return parsed;
}

Result<std::string> CommandLineArgumentsParser::InferApplicationNameFromCommand(
    const std::string& executable, const std::vector<std::string>& commandArguments,
    const SetupDataProvider& provider) const {
    // The single-application fallback is enabled here; any resolution error is dropped in favour
    // of the later ways.
    if (auto resolved = ResolveApplication(settings_, ApplicationResolutionOptions{"", true})) return resolved->name;

    std::string apiKey = provider.GetApiKey();
    if (apiKey.empty() && IsPhpExecutable(executable))
        apiKey = extractApiKeyFromCommandArguments(apiKey, commandArguments);
    if (!apiKey.empty()) {
        for (const auto& [name, app] : settings_.Applications) {
            auto signature = CreateAppNameSignature(name, apiKey);
            // A signature failure aborts inference instead of trying the next application.
            if (!signature) return signature.error();
            if (*signature == app.Signature) return name;
        }
    }

    if (IsHttpClientExecutable(executable)) {
        // Hosts are matched as substrings of the space-joined arguments; empty hosts are skipped
        // because every text contains them.
        std::string joined = join(commandArguments, " ");
        for (const auto& [name, app] : settings_.Applications)
            for (const auto& host : app.AvailableHosts)
                if (!host.empty() && contains(joined, host)) return name;
    }
    return Error{"failed to infer application from the given arguments"};
}

std::string CommandLineArgumentsParser::extractApiKeyFromCommandArguments(
    const std::string& apiKey, const std::vector<std::string>& commandArguments) const {
    for (const auto& argument : commandArguments) {
        if (!contains(argument, "quillmar.api_key")) continue;
        auto equals = argument.find('=');
        if (equals == std::string::npos) return apiKey;
        auto next = argument.find('=', equals + 1);
        // Takes the text between the first and second '=', so quillmar.api_key=abc=x gives abc;
        // only the first argument naming the key is used, and one without '=' returns apiKey.
        return argument.substr(equals + 1, next == std::string::npos ? std::string::npos : next - equals - 1);
    }
    return apiKey;
}

}  // namespace quillmar::backend
