/*
 * Copies an issue summary into its --json group form one field at a time. The slow SQL query time
 * is left unset here; callers fill it through queryTimeMs.
 */
#include "commands/issue/group_json.h"

namespace quillmar::commands {

std::optional<double> queryTimeMs(std::optional<double> microseconds) {
    if (!microseconds) return std::nullopt;
    // 1500 µs becomes 1.5 ms, and an unknown time stays unknown.
    return *microseconds / 1000;
}

IssueGroupJson issueGroupJson(const IssueSummary& issue) {
    IssueGroupJson group;
    group.id = issue.ID;
    group.issueType = issue.Level;
    group.exceptionType = issue.ExceptionType;
    group.type = issue.Type;
    group.message = issue.Message;
    group.source = issue.Source;
    group.occurrences = issue.Occurrences;
    group.occurrencesSinceLastRelease = issue.OccurrencesSinceLastRelease;
    group.firstOccurred = term::documentTime(issue.FirstOccurred);
    group.lastOccurred = term::documentTime(issue.LastOccurred);
    group.status = issue.Status;
    group.environments = issue.Environments;
    group.services = issue.Services;
    group.annotations = wire::Map<std::string>(issue.Annotations.begin(), issue.Annotations.end());
    // Marked present so the group's annotations are written as an object even when the summary has
    // none.
    group.annotations.setPresent();
    return group;
}

}  // namespace quillmar::commands
