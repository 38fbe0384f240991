/*
 * Defines the error type label and the three presentation records. The shared list and detail
 * views read every family difference from these records: command word, labels, JSON key, optional
 * hooks and hidden annotations.
 */
#include "commands/issue/rendering.h"

#include <array>

#include "commands/issue/format.h"
#include "commands/issue/list_view.h"
#include "commands/issue/show_view.h"
#include "term/formats.h"

namespace quillmar::commands {

// Examples: Type "X" with ExceptionType "Y" gives "X (Y)"; equal values give "X"; an empty Type
// falls back to the exception type through emptyIssueValue.
std::string errorTypeLabel(const IssueSummary& issue) {
    if (issue.Type.empty()) return emptyIssueValue(issue.ExceptionType);
    if (!issue.ExceptionType.empty() && issue.ExceptionType != issue.Type) {
        return issue.Type + " (" + issue.ExceptionType + ")";
    }
    return issue.Type;
}

namespace {

// The "duration" annotation is left out of the slow SQL detail context; in the list it appears as
// the "Query time" line instead.
constexpr std::array<std::string_view, 1> kSlowSQLHiddenAnnotations{"duration"};

}  // namespace

// Errors set both type flags and leave RenderListExtra and RenderHeaderExtra null. Those hooks are
// checked before they are called, while RenderOccurrence is set in all three records.
const issueRendering errorRendering{
    .Command = "error",
    .JsonItemsKey = "errors",
    .Title = "Quillmar Errors",
    .GroupsTitle = "ERROR GROUPS",
    .Singular = "error",
    .Article = "an",
    .IDLabel = "Error ID",
    .MessageLabel = "Message",
    .ShowTypeInList = true,
    .ShowTypeInDetails = true,
    .EmptyMessage = "No error groups matched these filters.",
    .TypeLabel = errorTypeLabel,
    .RenderListExtra = nullptr,
    .RenderHeaderExtra = nullptr,
    .RenderOccurrence = renderErrorOccurrence,
    .HiddenAnnotations = {},
};

// Non-fatals share the error type label and occurrence renderer but hide the Type lines in both
// views.
const issueRendering nonFatalRendering{
    .Command = "non-fatal",
    .JsonItemsKey = "nonFatals",
    .Title = "Quillmar Non-Fatals",
    .GroupsTitle = "NON-FATAL GROUPS",
    .Singular = "non-fatal",
    .Article = "a",
    .IDLabel = "Non-fatal ID",
    .MessageLabel = "Message",
    .ShowTypeInList = false,
    .ShowTypeInDetails = false,
    .EmptyMessage = "No non-fatal groups matched these filters.",
    .TypeLabel = errorTypeLabel,
    .RenderListExtra = nullptr,
    .RenderHeaderExtra = nullptr,
    .RenderOccurrence = renderErrorOccurrence,
    .HiddenAnnotations = {},
};

// Slow SQL is the only family that sets list and header extras and hidden annotations, and it
// labels the message "Query".
const issueRendering slowSQLRendering{
    .Command = "slow-sql",
    .JsonItemsKey = "slowSqls",
    .Title = "Quillmar Slow SQLs",
    .GroupsTitle = "SLOW SQL GROUPS",
    .Singular = "slow SQL",
    .Article = "a",
    .IDLabel = "Slow SQL ID",
    .MessageLabel = "Query",
    .ShowTypeInList = false,
    .ShowTypeInDetails = false,
    .EmptyMessage = "No slow SQL groups matched these filters.",
    .TypeLabel = errorTypeLabel,
    .RenderListExtra = renderSlowSQLListExtra,
    .RenderHeaderExtra = renderSlowSQLHeaderExtra,
    .RenderOccurrence = renderSlowSQLOccurrence,
    .HiddenAnnotations = kSlowSQLHiddenAnnotations,
};

}  // namespace quillmar::commands
