#pragma once
// The sample data the sandbox serves. Route families read it; nothing
// changes it while the server runs.
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::sandbox {

struct SampleApp {
    std::string organization;
    std::string name;
    std::vector<std::string> availableHosts;
    std::string signature;
    bool hasAiAgentsFeature = false;

    // "organization/name", the key of the settings' "apps" map.
    std::string projectName() const { return organization + "/" + name; }
};

struct Dataset {
    std::vector<SampleApp> apps;

    const SampleApp* findApp(std::string_view organization, std::string_view name) const;
};

// Organization "acme" with the projects shop (AI Agents beta enabled), blog
// and myproject42.
Dataset sampleDataset();

}  // namespace quillmar::sandbox
