#pragma once
// The --json documents of the issue group list and detail views, shared by
// errors, non-fatals and slow SQL. Groups are written under the keys of
// their wire form (issue_wire.h), times as RFC 3339 UTC.
#include "backend/issue_records.h"
#include "commands/issue/rendering.h"
#include "commands/layers.h"
#include "term/json_document.h"

namespace quillmar::commands {

// One group as an object with the members the list writes (the transaction
// report lists groups too).
void writeIssueSummaryJson(wire::Writer& writer, const IssueSummary& issue);

void writeIssueListJson(JsonDocument& doc, const IssueList& list, const issueRendering& rendering);
void writeIssueDetailsJson(JsonDocument& doc, const IssueDetails& details);

}  // namespace quillmar::commands
