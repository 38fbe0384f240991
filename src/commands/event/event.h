#pragma once
// `event create`, `event list` and `event show`: their options and run
// functions.
#include <cstdint>
#include <string>

#include "cli/context.h"
#include "cli/view.h"

namespace quillmar::commands {

struct EventCreateOptions {
    std::string project;
    std::string type;
    std::string title;
    std::string descriptionArgument;  // the optional fourth word
    int64_t compareAfterMinutes = 90;
    std::string description;  // --description, wins over the fourth word when not empty
    std::string environment;
    std::string service;
};
cli::ViewPtr createEvent(const EventCreateOptions& options, cli::Context& context);

struct EventListOptions {
    std::string project;
    std::string environment;
    std::string service;
    std::string end;
    int64_t minutes = 1440;
    int64_t page = 1;
    bool all = false;
    std::string sort;  // empty: as received
    bool reverse = false;
};
cli::ViewPtr listEvents(const EventListOptions& options, cli::Context& context);

struct EventShowOptions {
    std::string project;
    std::string id;
};
cli::ViewPtr showEvent(const EventShowOptions& options, cli::Context& context);

// Active-help message of `event create` once project and type are given.
inline constexpr const char* kEventTitleActiveHelp = "You must provide an event title";
// Event types offered for the second argument of `event create`; any text is accepted.
inline constexpr const char* kEventTypeCandidates[] = {"release", "marker", "maintenance", "down"};

}  // namespace quillmar::commands
