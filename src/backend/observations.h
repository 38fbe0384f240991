#pragma once
// Reading observations of one service and environment: the sorted list, or
// one observation with its origins and recent traces. Errors carry fixed
// texts and nothing is printed.
#include <string>

#include "backend/observation_records.h"
#include "backend/settings.h"
#include "util/result.h"

namespace quillmar::backend {

struct ObservationQuery {
    std::string Service;        // not sent when empty
    std::string Environment;    // not sent when empty
    ObservationStatus Status;   // empty means "open"
};

// GET observations. An empty service or environment is not sent and the
// backend applies the project's configured one. Fails with "Service not
// found" / "Environment not found" when the backend's echo names another one
// than asked for.
Result<ObservationList> FetchObservations(const GlobalSettings& settings, const Application& application,
                                          const ObservationQuery& query);

// GET observations/<id>, the id as typed. A 404 gives "Observation not found".
Result<ObservationDetails> FetchObservation(const GlobalSettings& settings, const Application& application,
                                            const std::string& id, const std::string& service,
                                            const std::string& environment);

// Observations of exactly "error" and exactly "warning" severity.
ObservationCounts Counts(const ObservationList& list);

Status validateObservationStatus(const ObservationStatus& status);
Status validateObservationState(const ObservationState& state);
Status validateObservationSeverity(const ObservationSeverity& severity);

}  // namespace quillmar::backend
