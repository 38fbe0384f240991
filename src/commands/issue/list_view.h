#pragma once
// The list view of issue groups: a header, numbered group items and the
// pagination and follow-up hints.
#include <cstddef>
#include <string_view>

#include "term/output.h"
#include "backend/issue_records.h"
#include "commands/issue/rendering.h"
#include "commands/layers.h"

namespace quillmar::commands {

void renderIssueList(Output& out, const IssueList& result, const issueRendering& rendering);

// One numbered group: a bold "N. ID" line and its fields, values in column 21.
void renderIssueListItem(Output& out, size_t position, const IssueSummary& issue, const issueRendering& rendering);

// The message as a field; further lines are indented under the first value.
void renderIssueListMessage(Output& out, std::string_view message, std::string_view label);

// The "Query time" line of slow SQL items.
void renderSlowSQLListExtra(Output& out, const IssueSummary& issue);

}  // namespace quillmar::commands
