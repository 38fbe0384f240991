#pragma once
// What differs between the error, non-fatal and slow SQL views: one constant
// presentation record per kind drives the shared list and detail views.
#include <span>
#include <string>
#include <string_view>

#include "backend/issue_records.h"
#include "commands/layers.h"
#include "term/output.h"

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
};

extern const issueRendering errorRendering;
extern const issueRendering nonFatalRendering;
extern const issueRendering slowSQLRendering;

// "Type (ExceptionType)", either one alone, or "n/a".
std::string errorTypeLabel(const IssueSummary& issue);

}  // namespace quillmar::commands
