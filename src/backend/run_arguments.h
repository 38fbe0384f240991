#pragma once
// The positional words of `run`: an optional project name in front of the
// command to profile, and finding the project when none was named.
#include <string>
#include <vector>

#include "backend/run_php_setup.h"
#include "backend/settings.h"
#include "util/result.h"

namespace quillmar::backend {

struct RunArguments {
    std::string projectName;  // empty when the first word is not a project of the settings
    std::string executable;   // as typed, not resolved on PATH
    std::vector<std::string> commandArguments;
};

class CommandLineArgumentsParser {
public:
    explicit CommandLineArgumentsParser(GlobalSettings settings) : settings_(std::move(settings)) {}

    // `args` holds at least one word.
    Result<RunArguments> ParseArguments(const std::vector<std::string>& args) const;

    // The configured defaults, else the project whose signature matches the
    // API key, else (for HTTP clients) a project whose host is named in the
    // arguments.
    Result<std::string> InferApplicationNameFromCommand(const std::string& executable,
                                                        const std::vector<std::string>& commandArguments,
                                                        const SetupDataProvider& provider) const;

    // The key of a "-d quillmar.api_key=KEY" style argument, else `apiKey`.
    std::string extractApiKeyFromCommandArguments(const std::string& apiKey,
                                                  const std::vector<std::string>& commandArguments) const;

private:
    GlobalSettings settings_;
};

}  // namespace quillmar::backend
