#pragma once
// The list and show flows shared by the error, non-fatal and slow SQL commands.
#include <cstdint>
#include <string>
#include <vector>

#include "backend/issue_records.h"
#include "cli/command.h"
#include "commands/issue/rendering.h"
#include "term/output.h"
#include "commands/layers.h"

namespace quillmar::commands {

// The flag values of a list command.
struct IssueListOptions {
    std::string environment;
    std::string service;
    std::string status;
    int64_t page = 1;
    std::string transaction;  // decimal ID as typed; empty: no filter
    std::string level;        // non-fatals only, already normalised
};

// Validates the flags, loads the settings, resolves the project from the
// optional argument, fetches one page and renders it (or its --json document). Throws CommandError.
void listIssues(cli::Invocation& invocation, const IssueKind& kind, const issueRendering& rendering,
                const IssueListOptions& options);

// "[project_name] <id>": fetches and renders one group; a missing group (or
// one of another kind) is "<notFoundLabel> "<id>" was not found for project "<p>"."
void showIssue(cli::Invocation& invocation, const IssueKind& kind, const issueRendering& rendering,
               const std::string& notFoundLabel);

// "deprecation" is accepted for "deprecated"; throws for anything but the levels.
std::string normalizeNonFatalLevel(const std::string& level);

}  // namespace quillmar::commands
