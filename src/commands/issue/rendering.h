#pragma once
// What differs between the error, non-fatal and slow SQL views: one constant
// presentation record per kind drives the shared list and detail views.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backend/issue_records.h"
#include "commands/follow_ups.h"
#include "term/output.h"
#include "commands/layers.h"

namespace quillmar::commands {

struct issueRendering {
    std::string_view Command;      // "error", as typed after "quillmar"
    std::string_view JsonItemsKey;  // the --json list member of the groups, "errors"
    std::string_view Title;        // list view title
    std::string_view GroupsTitle;  // section above the groups
    std::string_view Singular;     // "error", "non-fatal", "slow SQL"
    std::string_view Article;      // "an" or "a"
    std::string_view IDLabel;      // ID line of the detail view
    std::string_view MessageLabel;  // "Message" or "Query"
    bool ShowTypeInList = false;
    bool ShowTypeInDetails = false;
    std::string_view EmptyMessage;  // a page without groups

    std::string (*TypeLabel)(const IssueSummary& issue) = nullptr;
    void (*RenderListExtra)(Output& out, const IssueSummary& issue) = nullptr;                   // may be null
    void (*RenderHeaderExtra)(Output& out, const IssueDetails& details) = nullptr;               // may be null
    void (*RenderOccurrence)(Output& out, const IssueOccurrence& occurrence) = nullptr;
    std::span<const std::string_view> HiddenAnnotations;  // left out of the detail view's context

    // "quillmar <command> show <project> <id>", with "--" before an ID that starts with "-".
    CommandWords ShowWords(const std::string& project, const std::string& id) const;
    std::string ShowCommand(const std::string& project, const std::string& id) const;
    // The list command for `page` with the filters the backend applied.
    CommandWords NextPageWords(const IssueList& result, int64_t page) const;
    std::string NextPageCommand(const IssueList& result, int64_t page) const;
    // What the list page suggests: inspecting its first group, the next page.
    std::vector<FollowUp> ListFollowUps(const IssueList& result) const;
};

extern const issueRendering errorRendering;
extern const issueRendering nonFatalRendering;
extern const issueRendering slowSQLRendering;

// "Type (ExceptionType)", either one alone, or "n/a".
std::string errorTypeLabel(const IssueSummary& issue);

}  // namespace quillmar::commands
