#pragma once
// Which project a command works on: the explicit argument, the repository's
// .quillmar.json, the global default, or the only accessible project.
#include <string>

#include "backend/settings.h"

namespace quillmar::backend {

struct ApplicationResolutionOptions {
    std::string ExplicitProject;
    bool AllowSingleApplication = false;
};

struct ResolvedApplication {
    std::string name;
    Application application;
};

Result<ResolvedApplication> ResolveApplication(const GlobalSettings& settings,
                                               const ApplicationResolutionOptions& options);

bool isGlobalDefaultProject(const std::string& name, const SettingsContext& context);
bool isRepositoryDefaultProject(const std::string& name, const SettingsContext& context);
bool isDefaultProject(const std::string& name, const SettingsContext& context);

}  // namespace quillmar::backend
