#pragma once
// The `project` view: the services of a project and the next command to run.
#include <string>

#include "term/output.h"
#include "backend/performance_records.h"
#include "commands/layers.h"

namespace quillmar::commands {

void renderProjectSummary(Output& out, const ProjectSummary& summary);

// The default service when it is listed, else the first name in byte order,
// else empty.
std::string projectSuggestedService(const ProjectSummary& summary);

// "quillmar service <project> <service>" with --environment when known and
// --minutes when not the default 60.
std::string projectServiceCommand(const ProjectSummary& summary, const std::string& service);

}  // namespace quillmar::commands
