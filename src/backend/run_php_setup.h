#pragma once
// What the PHP extension's setup looks like to a profiling run: whether the
// extension is loaded and which API key it would use. The PHP interpreter is
// asked directly with a one-line probe; other executables only see the
// environment.
#include <memory>
#include <string>

#include "backend/settings.h"
#include "util/result.h"
#include "wire/codec.h"

namespace quillmar::backend {

struct SetupData {
    std::string ApiKeyFromIni;
    bool ExtensionLoaded = false;
    std::string ApiKeyFromEnv;
};

inline auto wireFields(const SetupData*) {
    using namespace wire;
    return std::tuple{field("apiKeyFromIni", &SetupData::ApiKeyFromIni),
                      field("extensionLoaded", &SetupData::ExtensionLoaded),
                      field("apiKeyFromEnv", &SetupData::ApiKeyFromEnv)};
}

class SetupDataProvider {
public:
    virtual ~SetupDataProvider() = default;
    virtual std::string GetApiKey() const = 0;
    virtual bool IsApiKeySet() const = 0;
    virtual bool IsExtensionLoaded() const = 0;
};

class PhpCliProvider : public SetupDataProvider {
public:
    explicit PhpCliProvider(std::string phpExecutable) : phpExecutable_(std::move(phpExecutable)) {}

    // Runs the probe with the CLI's own environment and keeps its answer.
    Status Initialize();

    std::string GetApiKey() const override;
    bool IsApiKeySet() const override;
    bool IsExtensionLoaded() const override { return data_.ExtensionLoaded; }

private:
    std::string phpExecutable_;
    SetupData data_;
};

// QUILLMAR_APIKEY of the CLI's own environment; never an extension.
class ShellEnvironmentProvider : public SetupDataProvider {
public:
    std::string GetApiKey() const override;
    bool IsApiKeySet() const override { return !GetApiKey().empty(); }
    bool IsExtensionLoaded() const override { return false; }
};

// The probe's PHP statement, passed to the interpreter after "-r".
extern const char* const kPhpSetupProbeScript;

// Decodes the probe's standard output: exactly one JSON object.
Result<SetupData> decodeSetupData(const std::string& probeOutput);

// Nothing when the probe fails.
std::unique_ptr<PhpCliProvider> NewPhpCliProvider(const std::string& phpExecutable);

// The probed PHP setup for a PHP executable whose probe works, else the environment.
std::unique_ptr<SetupDataProvider> getSetupDataProviderForExecutable(const std::string& executable);

// "Quillmar PHP extension not loaded" or "no API key found".
Status ValidatePhpCliSetup(const SetupDataProvider& provider);

// Whether the API key is the one of the project, with an explanation when not.
Status AssertApiKeyMatchesApplication(const GlobalSettings& settings, const std::string& projectName,
                                      const std::string& apiKey);

}  // namespace quillmar::backend
