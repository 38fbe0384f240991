#pragma once
// `error`, `non-fatal` and `slow-sql` list and show: their options and run
// functions. The three families share one list and one show flow; a family
// only fixes its kind, presentation record and not-found noun.
#include <cstdint>
#include <string>
#include <vector>

#include "backend/issue_records.h"
#include "cli/context.h"
#include "cli/view.h"
#include "commands/issue/rendering.h"
#include "commands/layers.h"

namespace quillmar::commands {

struct IssueListOptions {
    std::string project;
    std::string environment;
    std::string service;
    std::string status;
    int64_t page = 1;
    std::string transaction;  // decimal ID as typed; empty: no filter
    std::string level;        // non-fatals only
    bool all = false;         // every page
    std::string sort;         // empty: as received
    bool reverse = false;
};

// The --sort keys of the lists; slow SQL adds kQueryTimeSortKey.
inline const std::vector<std::string> kIssueSortKeys{"occurrences", "since-release", "last-seen"};
inline constexpr const char* kQueryTimeSortKey = "query-time";

// Reads the transaction filter, loads the settings, resolves the project and
// fetches one page of groups of `kind`. Throws CommandError.
cli::ViewPtr listIssues(const IssueListOptions& options, const IssueKind& kind, const issueRendering& rendering);
cli::ViewPtr listErrors(const IssueListOptions& options, cli::Context& context);
// The level "deprecation" is asked for as "deprecated".
cli::ViewPtr listNonFatals(const IssueListOptions& options, cli::Context& context);
cli::ViewPtr listSlowSQLs(const IssueListOptions& options, cli::Context& context);

struct IssueShowOptions {
    std::string project;
    std::string id;
};

// Fetches one group; a missing group (or one of another kind) is
// "<notFoundLabel> "<id>" was not found for project "<p>"."
cli::ViewPtr showIssue(const IssueShowOptions& options, const IssueKind& kind, const issueRendering& rendering,
                       const std::string& notFoundLabel);
cli::ViewPtr showError(const IssueShowOptions& options, cli::Context& context);
cli::ViewPtr showNonFatal(const IssueShowOptions& options, cli::Context& context);
cli::ViewPtr showSlowSQL(const IssueShowOptions& options, cli::Context& context);

}  // namespace quillmar::commands
