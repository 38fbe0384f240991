/*
 * Finds out whether the PHP extension is loaded and which API key it would use, and checks a key
 * against a project. For a PHP executable, PhpCliProvider runs the interpreter with a one-line
 * probe and keeps the decoded JSON answer. When the executable is not PHP or the probe fails,
 * getSetupDataProviderForExecutable returns ShellEnvironmentProvider instead, which sees only the
 * CLI's own environment. AssertApiKeyMatchesApplication compares an HMAC signature of the project
 * name with the signature stored for that project in the settings.
 */
#include "backend/run_php_setup.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "backend/run_executables.h"
#include "backend/run_signature.h"
#include "util/process.h"
#include "util/strings.h"

namespace quillmar::backend {

const char* const kPhpSetupProbeScript =
    "echo json_encode(["
    "'extensionLoaded' => extension_loaded('quillmar'), "
    "'apiKeyFromIni' => (ini_get('quillmar.api_key') ?: ''), "
    "'apiKeyFromEnv' => (isset($_SERVER['QUILLMAR_APIKEY']) ? $_SERVER['QUILLMAR_APIKEY'] : '')"
    "]);";

Result<SetupData> decodeSetupData(const std::string& probeOutput) {
    // Anything around the object (a PHP warning or notice) makes the answer unusable.
    auto json = nlohmann::json::parse(probeOutput, nullptr, false);
    // Parsing with exceptions off yields a discarded value on any syntax error, including text
    // after the object, so a notice printed before or after the JSON ends here.
    if (json.is_discarded()) return Error{"the PHP probe did not print a single JSON object"};
    if (!json.is_object()) return Error{"the PHP probe did not print a JSON object"};
    return wire::decode<SetupData>(probeOutput);
}

Status PhpCliProvider::Initialize() {
    auto fail = [](const std::string& reason) { return Error{"failed loading quillmar installation data: " + reason}; };
    auto probe = runCapture({phpExecutable_, "-r", kPhpSetupProbeScript});
    if (!probe) return fail(probe.errorText());
    if (probe->exitStatus != 0) {
        // A negative status is read as a signal: -9 gives "terminated by a signal", 255 gives
        // "exit status 255". Standard error is appended only when it has non-blank text.
        std::string reason = probe->exitStatus < 0 ? "terminated by a signal"
                                                   : "exit status " + std::to_string(probe->exitStatus);
        std::string err(trimSpace(probe->err));
        return fail(err.empty() ? reason : reason + ": " + err);
    }
    auto data = decodeSetupData(probe->out);
    if (!data) return fail(data.errorText());
    data_ = std::move(*data);
    return success();
}

std::string PhpCliProvider::GetApiKey() const {
    // The environment key wins over the ini key: with env "a" and ini "b" the result is "a"; with
    // env empty it is "b".
    return data_.ApiKeyFromEnv.empty() ? data_.ApiKeyFromIni : data_.ApiKeyFromEnv;
}

bool PhpCliProvider::IsApiKeySet() const { return !data_.ApiKeyFromEnv.empty() || !data_.ApiKeyFromIni.empty(); }

std::string ShellEnvironmentProvider::GetApiKey() const {
    const char* key = std::getenv("QUILLMAR_APIKEY");
    return key ? key : "";
}

std::unique_ptr<PhpCliProvider> NewPhpCliProvider(const std::string& phpExecutable) {
    auto provider = std::make_unique<PhpCliProvider>(phpExecutable);
    // The probe's error text is dropped here; the caller sees only a null pointer.
    if (!provider->Initialize()) return nullptr;
    return provider;
}

std::unique_ptr<SetupDataProvider> getSetupDataProviderForExecutable(const std::string& executable) {
    if (IsPhpExecutable(executable)) {
        if (auto provider = NewPhpCliProvider(executable)) return provider;
    }
    return std::make_unique<ShellEnvironmentProvider>();
}

Status ValidatePhpCliSetup(const SetupDataProvider& provider) {
    if (!provider.IsExtensionLoaded()) return Error{"Quillmar PHP extension not loaded"};
    if (!provider.IsApiKeySet()) return Error{"no API key found"};
    return success();
}

Status AssertApiKeyMatchesApplication(const GlobalSettings& settings, const std::string& projectName,
                                      const std::string& apiKey) {
    if (auto app = settings.Applications.find(projectName); app != settings.Applications.end()) {
        auto signature = CreateAppNameSignature(projectName, apiKey);
        // A signature failure, such as libcrypto not loading, is returned as is instead of
        // reaching the explanations below.
        if (!signature) return signature.error();
        if (*signature == app->second.Signature) return success();
    }
    if (apiKey == settings.Token)
        return Error{"The PHP extension has been configured with the CLI token instead of the project-specific API key."};
    // The CLI-token guess rests on length alone: any 64-character key gets this message.
    if (apiKey.size() == 64)
        return Error{
            "The API key configured in the PHP extension is too long and matches the format of a CLI token. The PHP "
            "extension needs to be configured with the project-specific API key."};
    return Error{"The API key configured in the PHP extension does not match the specified project."};
}

}  // namespace quillmar::backend
