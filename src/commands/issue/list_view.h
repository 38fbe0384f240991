#pragma once
// The list of issue groups: as text (a header, numbered group items and the
// pagination and follow-up hints) and as the --json document.
#include <cstddef>
#include <string_view>

#include "backend/issue_records.h"
#include "cli/view.h"
#include "commands/issue/rendering.h"
#include "commands/layers.h"
#include "term/json_document.h"
#include "term/output.h"

namespace quillmar::commands {

cli::ViewPtr issueListView(IssueList list, const issueRendering& rendering);

void renderIssueList(Output& out, const IssueList& result, const issueRendering& rendering);

// One numbered group: a bold "N. ID" line and its fields, values in column 21.
void renderIssueListItem(Output& out, size_t position, const IssueSummary& issue, const issueRendering& rendering);

// The message as a field; further lines are indented under the first value.
void renderIssueListMessage(Output& out, std::string_view message, std::string_view label);

// The "Query time" line of slow SQL items.
void renderSlowSQLListExtra(Output& out, const IssueSummary& issue);

void writeIssueListJson(JsonDocument& doc, const IssueList& list, const issueRendering& rendering);

}  // namespace quillmar::commands
