#pragma once
// The detail view of one issue group: as text (header, aggregate data,
// occurrence histogram, latest occurrence, affected places, stack trace and
// context) and as the --json document.
#include <string_view>
#include <vector>

#include "backend/issue_records.h"
#include "cli/view.h"
#include "commands/issue/rendering.h"
#include "commands/layers.h"
#include "term/json_document.h"
#include "term/output.h"

namespace quillmar::commands {

cli::ViewPtr issueDetailsView(IssueDetails details, const issueRendering& rendering);

void renderIssueDetails(Output& out, const IssueDetails& details, const issueRendering& rendering);

void renderErrorGroup(Output& out, const IssueDetails& details);

// The latest occurrence, its message printed under `messageLabel`.
void renderIssueOccurrence(Output& out, const IssueOccurrence& occurrence, std::string_view messageLabel);
void renderErrorOccurrence(Output& out, const IssueOccurrence& occurrence);    // "Message"
void renderSlowSQLOccurrence(Output& out, const IssueOccurrence& occurrence);  // "Query"

void renderErrorTransactions(Output& out, const std::vector<IssueTransaction>& transactions);
void renderErrorStackTrace(Output& out, const std::vector<IssueStackFrame>& frames);
void renderErrorAnnotations(Output& out, const IssueAnnotations& annotations);

// The "Query time" header line of slow SQL groups.
void renderSlowSQLHeaderExtra(Output& out, const IssueDetails& details);

void writeIssueDetailsJson(JsonDocument& doc, const IssueDetails& details);

}  // namespace quillmar::commands
