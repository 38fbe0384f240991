#pragma once
// Ready-to-run incident commands printed under views (also by the service report).
#include <cstdint>
#include <string>
#include <vector>

#include "backend/incident_records.h"
#include "commands/follow_ups.h"
#include "commands/layers.h"

namespace quillmar::commands {

// quillmar incident show <project> <id>
CommandWords incidentShowWords(const std::string& project, int64_t id);
std::string incidentShowCommand(const std::string& project, int64_t id);

// quillmar incident list <project> with only the flags that differ from
// their defaults (empty filters, status "open", page 1 are left out).
CommandWords incidentListWords(const std::string& project, const std::string& service, const std::string& environment,
                               const std::string& status, int64_t page);
std::string incidentListCommand(const std::string& project, const std::string& service,
                                const std::string& environment, const std::string& status, int64_t page);

// What the list page suggests: inspecting its first incident, the next page.
std::vector<FollowUp> incidentListFollowUps(const IncidentList& list);

}  // namespace quillmar::commands
