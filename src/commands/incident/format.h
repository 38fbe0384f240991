#pragma once
// Text forms of incident values shared by the list and detail views.
#include <cstdint>
#include <string>

#include "backend/incident_records.h"
#include "commands/layers.h"

namespace quillmar::commands {

// "1d 1h 1m 1s" with zero parts left out ("0s" for nothing, "n/a" below zero).
std::string formatIncidentDuration(int64_t seconds);

// A backend UTC time text followed by " UTC", or "n/a" when it is blank.
std::string formatIncidentTime(const std::string& time);

// What the alert values of an incident measure, by incident type.
std::string incidentAlertValueLabel(const Incident& incident);

}  // namespace quillmar::commands
