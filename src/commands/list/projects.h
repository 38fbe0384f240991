#pragma once
// The projects `quillmar list` shows.
#include <string>
#include <vector>

#include "backend/settings.h"
#include "commands/layers.h"

namespace quillmar::commands {

// The names of the accessible projects in byte order.
std::vector<std::string> sortedProjectNames(const GlobalSettings& settings);

}  // namespace quillmar::commands
