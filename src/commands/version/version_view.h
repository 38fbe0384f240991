#pragma once
// The `version` view: the version string as a line, or {"version": ...}.
#include <string>

#include "cli/view.h"
#include "commands/layers.h"

namespace quillmar::commands {

cli::ViewPtr versionView(std::string version);

void renderVersion(Output& out, const std::string& version);
void writeVersionJson(JsonDocument& doc, const std::string& version);

}  // namespace quillmar::commands
