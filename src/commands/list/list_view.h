#pragma once
// The `list` view: the projects with their default markers and where to
// import settings again; as text and as the --json document.
#include <string>
#include <vector>

#include "backend/settings.h"
#include "cli/view.h"
#include "commands/layers.h"

namespace quillmar::commands {

struct ProjectList {
    std::vector<std::string> names;  // in byte order
    SettingsContext context;         // the global and repository defaults
    std::string importSettingsUrl;
};

cli::ViewPtr projectListView(ProjectList projects);

void renderProjectList(Output& out, const ProjectList& projects);
// Nothing of a project's settings beyond its name is shown.
void writeProjectListJson(JsonDocument& doc, const ProjectList& projects);

// The name, with " (global default, repository default)" or the one that
// applies, in bold when it is a default.
std::string formatProjectListEntry(const std::string& name, const SettingsContext& context);
std::string formatProjectListSuffix(const std::string& name, const SettingsContext& context);

}  // namespace quillmar::commands
