#pragma once
// The notice about the per-project "AI Agents beta" feature flag.
#include <string>

#include "term/json_document.h"
#include "term/output.h"
#include "backend/settings.h"
#include "commands/layers.h"

namespace quillmar::commands {

// endpoint + "/settings/organizations/<organization>/beta-features"
std::string aiAgentsBetaFeaturesURL(const std::string& endpoint, const std::string& organization);

// True when the application has the beta. Otherwise prints the "not enabled"
// line and where to enable it; with `showEnabledMessage` an enabled beta is
// confirmed with a success line.
bool printAiAgentsFeatureFlagNotice(Output& out, const GlobalSettings& settings, bool showEnabledMessage,
                                    const Application& application);

// The notice as members of a JSON document: "aiAgentsBeta" and, when the beta
// is off, "aiAgentsBetaUrl" where to enable it.
void writeAiAgentsBeta(JsonDocument& document, const GlobalSettings& settings, const Application& application);

// The notice for a project of the settings; false for an unknown or empty name.
bool printAiAgentsActivationHint(Output& out, const GlobalSettings& settings, const std::string& projectName);

}  // namespace quillmar::commands
