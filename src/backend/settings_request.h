#pragma once
#include <string>

#include "backend/settings.h"

namespace quillmar::backend {

// Exchanges a CLI token for the settings: the projects it may access.
Result<GlobalSettings> FetchGlobalSettings(const std::string& token, const std::string& endpoint);

}  // namespace quillmar::backend
