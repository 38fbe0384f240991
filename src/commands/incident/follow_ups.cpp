/*
 * Builds ready-to-run incident commands as word lists and as printable lines. The show and list
 * lines are formatted with FlagQuoting::ValueOnly. incidentListFollowUps derives a page's
 * suggestions from the list alone. It offers an inspect command for the first incident when there
 * is one, and the next page's list command, built from the page's own filters, while pages remain.
 * Both the list view and its JSON writer call it, so text and --json suggest the same commands.
 */
#include "commands/incident/follow_ups.h"
#include "commands/layers.h"

namespace quillmar::commands {

CommandWords incidentShowWords(const std::string& project, int64_t id) {
    return {"quillmar", "incident", "show", project, std::to_string(id)};
}

std::string incidentShowCommand(const std::string& project, int64_t id) {
    return formatCommandLine(incidentShowWords(project, id), FlagQuoting::ValueOnly);
}

CommandWords incidentListWords(const std::string& project, const std::string& service, const std::string& environment,
                               const std::string& status, int64_t page) {
    CommandWords words{"quillmar", "incident", "list", project};
    if (!environment.empty()) words.push_back("--environment=" + environment);
    if (!service.empty()) words.push_back("--service=" + service);
    // The status flag is left out when status is empty or "open". "closed" gives --status=closed.
    if (!status.empty() && status != "open") words.push_back("--status=" + status);
    if (page >= 2) words.push_back("--page=" + std::to_string(page));
    return words;
}

std::string incidentListCommand(const std::string& project, const std::string& service,
                                const std::string& environment, const std::string& status, int64_t page) {
    return formatCommandLine(incidentListWords(project, service, environment, status, page), FlagQuoting::ValueOnly);
}

std::vector<FollowUp> incidentListFollowUps(const IncidentList& list) {
    std::vector<FollowUp> followUps;
    // Only the first incident on the page is suggested for inspection.
    if (!list.Incidents.empty())
        followUps.push_back({"Inspect an incident", incidentShowWords(list.Project, list.Incidents.front().ID)});
    const auto& pagination = list.Pagination;
    // A next page is suggested while Page < TotalPages. Page 2 of 3 suggests page 3, page 3 of 3
    // suggests nothing, and with TotalPages 0 nothing is suggested either.
    if (pagination.Page < pagination.TotalPages)
        followUps.push_back({"Next page", incidentListWords(list.Project, list.Service, list.Environment, list.Status,
                                                            pagination.Page + 1)});
    return followUps;
}

}  // namespace quillmar::commands
