#pragma once
// `tracepoint list`, `tracepoint show` and `tracepoint create`: their options,
// run functions and the argument completion of `tracepoint create`.
#include <cstdint>
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/context.h"
#include "cli/view.h"

namespace quillmar::commands {

struct TracepointListOptions {
    std::string project;
    std::string environment;
    std::string service;
    int64_t page = 1;
    bool all = false;
    std::string sort;  // empty: as received
    bool reverse = false;
};
cli::ViewPtr listTracepoints(const TracepointListOptions& options, cli::Context& context);

struct TracepointShowOptions {
    std::string project;
    std::string id;
};
cli::ViewPtr showTracepoint(const TracepointShowOptions& options, cli::Context& context);

struct TracepointCreateOptions {
    std::string project;
    std::string transaction;
    int64_t minResponseTimeMs = 0;
    int64_t minMemoryUsageMb = 0;
    int64_t durationMinutes = 60;
    int64_t httpCode = 0;
    // The HTTP filters become annotations only when their flag was given,
    // even with an empty value.
    std::optional<std::string> httpMethod;
    std::optional<std::string> httpHost;
    std::optional<std::string> httpUrl;
    std::string environment;
    std::string service;
    bool disableNotification = false;
    bool enableCallgraph = false;
    std::string callgraphDuration;
};
cli::ViewPtr createTracepoint(const TracepointCreateOptions& options, cli::Context& context);

// Project names for the first argument, a hint for the second, nothing after.
cli::Completion completeTracepointCreate(const std::vector<std::string>& args, const std::string& toComplete);

}  // namespace quillmar::commands
