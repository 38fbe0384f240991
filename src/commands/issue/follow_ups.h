#pragma once
// Ready-to-run issue group commands printed under the list view.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backend/issue_records.h"
#include "commands/follow_ups.h"
#include "commands/issue/rendering.h"
#include "commands/layers.h"

namespace quillmar::commands {

// quillmar <command> show <project> <id>, with "--" before an ID that starts with "-".
CommandWords issueShowWords(std::string_view command, const std::string& project, const std::string& id);

// quillmar <command> list <project> for `page`, with the filters the backend applied.
CommandWords issueNextPageWords(std::string_view command, const IssueList& list, int64_t page);

// What the list page suggests: inspecting its first group, the next page.
std::vector<FollowUp> issueListFollowUps(const IssueList& list, const issueRendering& rendering);

}  // namespace quillmar::commands
