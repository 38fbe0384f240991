/*
 * Collects the project names from the settings' applications and sorts them with std::sort, which
 * orders std::string values by their bytes.
 */
#include "commands/list/projects.h"

#include <algorithm>

namespace quillmar::commands {

std::vector<std::string> sortedProjectNames(const GlobalSettings& settings) {
    std::vector<std::string> names;
    for (const auto& [name, app] : settings.Applications) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace quillmar::commands
