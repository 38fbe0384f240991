/*
 * Builds the ready-to-run commands suggested under an issue list. issueListFollowUps looks at the
 * page and asks issueShowWords for a show command when there are groups, and issueNextPageWords
 * for a list command when more pages remain. Both word lists start with "quillmar" and the
 * family's command word from the rendering record, so one code path serves every issue family.
 */
#include "commands/issue/follow_ups.h"

#include "util/strings.h"
#include "term/formats.h"

namespace quillmar::commands {

CommandWords issueShowWords(std::string_view command, const std::string& project, const std::string& id) {
    CommandWords words{"quillmar", std::string(command), "show", project};
    // The "--" ends option parsing, so an ID such as "-42" is passed as the ID and not taken as a
    // flag.
    if (startsWith(id, "-")) words.push_back("--");
    words.push_back(id);
    return words;
}

CommandWords issueNextPageWords(std::string_view command, const IssueList& list, int64_t page) {
    CommandWords words{"quillmar", std::string(command), "list", list.Project};
    if (!list.Environment.empty()) words.push_back("--environment=" + list.Environment);
    // A service equal to kAllServices is treated like an empty one, so the command gets no
    // --service for it.
    if (!list.Service.empty() && list.Service != kAllServices) words.push_back("--service=" + list.Service);
    // Zero means no transaction filter, which is what parseTransactionFilter returns for an empty
    // value.
    if (list.TransactionID > 0) words.push_back("--transaction=" + std::to_string(list.TransactionID));
    if (!list.Level.empty()) words.push_back("--level=" + list.Level);
    if (!list.Status.empty()) words.push_back("--status=" + list.Status);
    words.push_back("--page=" + std::to_string(page));
    return words;
}

std::vector<FollowUp> issueListFollowUps(const IssueList& list, const issueRendering& rendering) {
    std::vector<FollowUp> followUps;
    if (!list.Issues.empty()) {
        followUps.push_back({"Inspect " + std::string(rendering.Article) + " " + std::string(rendering.Singular),
                             issueShowWords(rendering.Command, list.Project, list.Issues.front().ID)});
    }
    const IssuePagination& pagination = list.Pagination;
    // Page 2 of 3 suggests page 3. The last page gets no suggestion, and neither does a list with
    // TotalPages of 0.
    if (pagination.Page < pagination.TotalPages)
        followUps.push_back({"Next page", issueNextPageWords(rendering.Command, list, pagination.Page + 1)});
    return followUps;
}

}  // namespace quillmar::commands
