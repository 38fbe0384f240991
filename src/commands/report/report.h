/*
 * Declares the options of the three performance report commands and the run functions that turn
 * them into views; each options struct defaults to a 60-minute range.
 */
#pragma once
// The performance reports `project`, `service` and `transaction`: their
// options and run functions.
#include <cstdint>
#include <string>

#include "cli/context.h"
#include "cli/view.h"

namespace quillmar::commands {

struct ProjectReportOptions {
    std::string project;
    std::string environment;
    int64_t minutes = 60;
};
cli::ViewPtr showProject(const ProjectReportOptions& options, cli::Context& context);

struct ServiceReportOptions {
    std::string project;
    std::string service;
    std::string environment;
    int64_t minutes = 60;
};
cli::ViewPtr showService(const ServiceReportOptions& options, cli::Context& context);

struct TransactionReportOptions {
    std::string project;
    // The transaction report takes only an ID and the range; it has no service or environment
    // option.
    std::string id;
    int64_t minutes = 60;
};
cli::ViewPtr showTransaction(const TransactionReportOptions& options, cli::Context& context);

}  // namespace quillmar::commands
