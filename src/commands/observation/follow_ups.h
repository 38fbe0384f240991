#pragma once
// Ready-to-run observation commands printed under views (also by the service report).
#include <string>
#include <vector>

#include "backend/observation_records.h"
#include "commands/follow_ups.h"
#include "commands/layers.h"

namespace quillmar::commands {

// quillmar observation list <project> plus --environment / --service when given.
CommandWords observationListWords(const std::string& project, const std::string& service,
                                  const std::string& environment);
std::string observationCommand(const std::string& project, const std::string& service,
                               const std::string& environment);

// quillmar observation show <project> <id> plus --environment / --service;
// an id beginning with "-" goes last, after "--", so it is not read as a flag.
CommandWords observationShowWords(const std::string& project, const std::string& id, const std::string& service,
                                  const std::string& environment);

// quillmar trace show -- <trace id>
CommandWords observationTraceWords(const std::string& traceId);

// What the list suggests: inspecting its first observation.
std::vector<FollowUp> observationListFollowUps(const ObservationList& list);
// What the detail view suggests: inspecting the first recent trace.
std::vector<FollowUp> observationDetailsFollowUps(const ObservationDetails& details);

}  // namespace quillmar::commands
