/*
 * Reports whether a project's application has the AI Agents beta, either as terminal lines or as
 * JSON members. It also builds the settings page URL where the beta can be switched on.
 * printAiAgentsActivationHint looks the project up in the settings and passes it on to
 * printAiAgentsFeatureFlagNotice. The boolean that comes back tells init whether to go on to the
 * agent files offer.
 */
#include "commands/setup/ai_agents_notice.h"

#include "backend/url.h"
#include "term/style.h"

namespace quillmar::commands {

std::string aiAgentsBetaFeaturesURL(const std::string& endpoint, const std::string& organization) {
    // Only the organization is escaped, so it stays a single path segment whatever characters it
    // holds.
    return endpoint + "/settings/organizations/" + url::escapePathSegment(organization) + "/beta-features";
}

bool printAiAgentsFeatureFlagNotice(Output& out, const GlobalSettings& settings, bool showEnabledMessage,
                                    const Application& application) {
    if (application.HasAiAgentsFeature) {
        if (showEnabledMessage) successPrintf(out, "AI Agents beta is already enabled for {}.\n", application.Organization);
        return true;
    }
    // The disabled case always prints, whatever showEnabledMessage says, and returns false.
    failurePrintf(out, "AI Agents beta is not enabled for {} yet.\n", application.Organization);
    out.printf("     Enable it at: %s\n",
                terminalURL(aiAgentsBetaFeaturesURL(settings.Endpoint(), application.Organization)).c_str());
    return false;
}

void writeAiAgentsBeta(JsonDocument& document, const GlobalSettings& settings, const Application& application) {
    document.member("aiAgentsBeta", application.HasAiAgentsFeature);
    if (!application.HasAiAgentsFeature)
        document.member("aiAgentsBetaUrl", aiAgentsBetaFeaturesURL(settings.Endpoint(), application.Organization));
}

// Returns false with nothing printed when the name is empty or is not among the settings'
// applications.
bool printAiAgentsActivationHint(Output& out, const GlobalSettings& settings, const std::string& projectName) {
    if (projectName.empty()) return false;
    auto found = settings.Applications.find(projectName);
    if (found == settings.Applications.end()) return false;
    return printAiAgentsFeatureFlagNotice(out, settings, true, found->second);
}

}  // namespace quillmar::commands
