#pragma once
// The --json document of `quillmar list`.
#include "backend/project_resolution.h"
#include "backend/settings.h"
#include "term/json_document.h"
#include "commands/layers.h"

namespace quillmar::commands {

// The projects in byte order with their default markers, and the settings
// import page. Nothing of a project's settings beyond its name is shown.
void writeProjectListJson(JsonDocument& doc, const GlobalSettings& settings, const SettingsContext& context);

}  // namespace quillmar::commands
