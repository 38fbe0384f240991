#pragma once
// The detail view of one issue group: header, aggregate data, occurrence
// histogram, latest occurrence, affected places, stack trace and context.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "backend/issue_records.h"
#include "commands/issue/rendering.h"

namespace quillmar::commands {

void renderIssueDetails(const IssueDetails& details, const issueRendering& rendering);

void renderErrorGroup(const IssueDetails& details);

// The latest occurrence, its message printed under `messageLabel`.
void renderIssueOccurrence(const IssueOccurrence& occurrence, std::string_view messageLabel);
void renderErrorOccurrence(const IssueOccurrence& occurrence);    // "Message"
void renderSlowSQLOccurrence(const IssueOccurrence& occurrence);  // "Query"

void renderErrorTransactions(const std::vector<IssueTransaction>& transactions);
void renderErrorStackTrace(const std::vector<IssueStackFrame>& frames);
void renderErrorAnnotations(const IssueAnnotations& annotations);

// The "Query time" header line of slow SQL groups.
void renderSlowSQLHeaderExtra(const IssueDetails& details);

}  // namespace quillmar::commands
