/*
 * Builds the view that `trace span` and `trace call` return when the project's application lacks
 * the AI Agents feature. The view pairs a text renderer and a JSON writer over the same moved-in
 * TraceProject.
 */
#include "commands/trace/beta_notice_view.h"

#include "commands/setup/ai_agents_notice.h"

namespace quillmar::commands {

cli::ViewPtr aiAgentsBetaNoticeView(TraceProject target) {
    return cli::makeView(
        std::move(target),
        [](Output& out, const TraceProject& shown) {
            printAiAgentsFeatureFlagNotice(out, shown.settings, false, shown.project.application);
        },
        [](JsonDocument& document, const TraceProject& shown) {
            writeAiAgentsBeta(document, shown.settings, shown.project.application);
        });
}

}  // namespace quillmar::commands
