#pragma once
// The end of `quillmar init` for projects with the AI Agents beta.
#include <string>

#include "term/output.h"
#include "backend/settings.h"
#include "commands/layers.h"

namespace quillmar::commands {

// Installs (or refreshes) the skill in the repository, asking where only when
// no copy exists yet, then prints the "Setup complete" block. Does nothing
// outside a git repository or for a project not in the settings.
void offerAiAgentFilesInstallation(Output& out, const GlobalSettings& settings, const std::string& projectName);

void printSetupComplete(Output& out);

}  // namespace quillmar::commands
