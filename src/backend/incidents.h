#pragma once
// Reading monitoring incidents: one page of a filtered list, or one incident
// with its alert measurements. Errors carry fixed texts and nothing is printed.
#include <cstdint>
#include <string>

#include "backend/incident_records.h"
#include "backend/settings.h"
#include "util/result.h"

namespace quillmar::backend {

struct IncidentQuery {
    std::string Service;      // not sent when empty
    std::string Environment;  // not sent when empty
    IncidentStatus Status;    // empty means "open"
    int64_t Page = 1;
};

// GET incidents. Fails with "Service not found" / "Environment not found"
// when the backend's echo names another service or environment than asked for.
Result<IncidentList> FetchIncidents(const GlobalSettings& settings, const Application& application,
                                    const IncidentQuery& query);

// GET incidents/<id>, the id as typed. A 404 gives "Incident not found".
Result<Incident> FetchIncident(const GlobalSettings& settings, const Application& application, const std::string& id);

// "open", "closed" or "all".
bool isIncidentStatusFilter(const std::string& status);

}  // namespace quillmar::backend
