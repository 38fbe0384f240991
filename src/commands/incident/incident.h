#pragma once
// `incident list` and `incident show`: their options and run functions.
#include <cstdint>
#include <string>

#include "cli/context.h"
#include "cli/view.h"

namespace quillmar::commands {

struct IncidentListOptions {
    std::string project;
    std::string environment;
    std::string service;
    std::string status;
    int64_t page = 1;
    bool all = false;
    std::string sort;  // empty: as received
    bool reverse = false;
};
cli::ViewPtr listIncidents(const IncidentListOptions& options, cli::Context& context);

struct IncidentShowOptions {
    std::string project;
    std::string id;
};
cli::ViewPtr showIncident(const IncidentShowOptions& options, cli::Context& context);

}  // namespace quillmar::commands
