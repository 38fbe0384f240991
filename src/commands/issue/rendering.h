#pragma once
// What differs between the error, non-fatal and slow SQL views: one constant
// presentation record per kind drives the shared list and detail views.
#include <span>
#include <string>
#include <string_view>

#include "backend/issue_records.h"
#include "term/output.h"
#include "commands/layers.h"

namespace quillmar::commands {

struct issueRendering {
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
    std::string (*ShowCommand)(const std::string& project, const std::string& id) = nullptr;
    std::string (*NextPageCommand)(const IssueList& result, int64_t page) = nullptr;  // may be null
    void (*RenderListExtra)(Output& out, const IssueSummary& issue) = nullptr;                   // may be null
    void (*RenderHeaderExtra)(Output& out, const IssueDetails& details) = nullptr;               // may be null
    void (*RenderOccurrence)(Output& out, const IssueOccurrence& occurrence) = nullptr;
    std::span<const std::string_view> HiddenAnnotations;  // left out of the detail view's context
};

extern const issueRendering errorRendering;
extern const issueRendering nonFatalRendering;
extern const issueRendering slowSQLRendering;

// "Type (ExceptionType)", either one alone, or "n/a".
std::string errorTypeLabel(const IssueSummary& issue);

// "<command> <project> <id>", with "--" before an ID that starts with "-".
std::string issueShowCommand(std::string_view command, const std::string& project, const std::string& id);

// The list command for `page` with the filters the backend applied.
std::string issueNextPageCommand(std::string_view command, const IssueList& result, int64_t page);

}  // namespace quillmar::commands
