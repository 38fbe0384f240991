#pragma once
// What `trace span` and `trace call` show for a project without the AI Agents
// beta, which their details need: the notice as text, its members as the
// --json document.
#include "cli/view.h"
#include "commands/trace/project.h"

namespace quillmar::commands {

cli::ViewPtr aiAgentsBetaNoticeView(TraceProject target);

}  // namespace quillmar::commands
