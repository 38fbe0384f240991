#pragma once
// The `project` view: the services of a project and the next command to run.
#include <string>
#include <vector>

#include "term/output.h"
#include "backend/performance_records.h"
#include "commands/command_line.h"
#include "commands/layers.h"

namespace quillmar::commands {

void renderProjectSummary(Output& out, const ProjectSummary& summary);

// The default service when it is listed, else the first name in byte order,
// else empty.
std::string projectSuggestedService(const ProjectSummary& summary);

// "quillmar service <project> <service>" with --environment when known and
// --minutes when not the default 60.
CommandWords projectServiceWords(const ProjectSummary& summary, const std::string& service);

// The services in the order of the view: the default service first, the
// others by name.
std::vector<ProjectMetric> sortedServices(const ProjectSummary& summary);
// The environments in byte order, as "Available environments" lists them.
std::vector<std::string> sortedEnvironments(const ProjectSummary& summary);

// The commands under the service table: querying another environment (only
// when the project has several; its last word is a placeholder) and the
// suggested service.
struct ProjectFollowUps {
    CommandWords environmentQuery;
    CommandWords service;
};
ProjectFollowUps projectFollowUps(const ProjectSummary& summary);

}  // namespace quillmar::commands
