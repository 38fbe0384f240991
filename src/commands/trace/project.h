#pragma once
// What the trace commands start from: the settings and the project, resolved
// with the single-project fallback (no project is named on their command line).
#include <string>
#include <string_view>

#include "backend/project_resolution.h"
#include "backend/settings.h"
#include "commands/layers.h"

namespace quillmar::commands {

struct TraceProject {
    GlobalSettings settings;
    ResolvedApplication project;
};

TraceProject loadTraceProject();

// "<what> <name> was not found in trace <trace> for project <project>.", the
// names quoted.
std::string notFoundInTrace(std::string_view what, const std::string& name, const std::string& traceId,
                            const std::string& project);

}  // namespace quillmar::commands
