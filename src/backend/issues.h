#pragma once
// Reading issue groups (errors, non-fatals, slow SQL) from the backend.
//
//   Result<IssueList> page = FetchIssues(settings, app, kIssueKindError, {.Page = 2});
//   Result<IssueDetails> group = FetchIssue(settings, app, kIssueKindSlowSQL, id);
//
// Both check their input before anything is sent and return fixed error
// texts; a group that is missing or of another kind is "Issue not found".
#include <string>

#include "backend/issue_records.h"
#include "backend/settings.h"
#include "util/result.h"

namespace quillmar::backend {

// One page of the groups of one kind.
Result<IssueList> FetchIssues(const GlobalSettings& settings, const Application& application, const IssueKind& kind,
                              const IssueFilters& filters);

// One group with its distribution, transactions and latest occurrence. The
// ID is sent as typed, escaped as one path segment.
Result<IssueDetails> FetchIssue(const GlobalSettings& settings, const Application& application, const IssueKind& kind,
                                const std::string& id);

// Steps of FetchIssues, exposed for their messages.
Status validateIssueKind(const IssueKind& kind);
Status validateIssueStatus(const IssueStatus& status);
Status validateIssueLevel(const IssueKind& kind, const std::string& level);
// Whether a group of kind `received` belongs in an answer for `requested`:
// non-fatal groups come back with their concrete level as kind.
bool issueKindMatches(const IssueKind& requested, const std::string& received);

}  // namespace quillmar::backend
