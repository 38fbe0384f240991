#pragma once
// `observation list` and `observation show`: their options and run functions.
#include <string>

#include "cli/context.h"
#include "cli/view.h"

namespace quillmar::commands {

struct ObservationListOptions {
    std::string project;
    std::string environment;
    std::string service;
    std::string status;
    bool all = false;  // the list always comes whole; accepted like every list's
    std::string sort;  // empty: the list's own order
    bool reverse = false;
};
cli::ViewPtr listObservations(const ObservationListOptions& options, cli::Context& context);

struct ObservationShowOptions {
    std::string project;
    std::string id;
    std::string environment;
    std::string service;
};
cli::ViewPtr showObservation(const ObservationShowOptions& options, cli::Context& context);

}  // namespace quillmar::commands
