/*
 * Builds the ready-to-run command word lists printed under the project, service and transaction
 * reports and written to their JSON. The project path chooses a suggested service and, when there
 * are several environments, builds commands for the others. The service and transaction paths
 * gather commands from the observation, incident, event, trace and tracepoint helpers in print
 * order. --minutes is added only when the range differs from the declared default of 60.
 */
#include "commands/report/follow_ups.h"

#include <algorithm>

#include "commands/event/follow_ups.h"
#include "commands/incident/follow_ups.h"
#include "commands/observation/follow_ups.h"
#include "commands/trace/follow_ups.h"
#include "commands/tracepoint/follow_ups.h"

namespace quillmar::commands {

namespace {

// "quillmar service <project> <service>" with --environment when known and
// --minutes when not the default 60.
CommandWords projectServiceWords(const ProjectSummary& summary, const std::string& service) {
    CommandWords words{"quillmar", "service", summary.Name, service};
    if (!summary.Environment.empty()) words.push_back("--environment=" + summary.Environment);
    // 60 is the --minutes default, so leaving the flag out gives the same range.
    if (summary.RangeMinutes != 60) words.push_back("--minutes=" + std::to_string(summary.RangeMinutes));
    return words;
}

}  // namespace

std::string projectSuggestedService(const ProjectSummary& summary) {
    const std::string* smallest = nullptr;
    for (const ProjectMetric& service : summary.Services) {
        // The default service wins as soon as it is found; otherwise the loop keeps the byte-wise
        // smallest name, so services "web" and "api" with default "x" give "api". With no
        // services, the result is an empty string.
        if (service.Name == summary.DefaultService) return service.Name;
        if (smallest == nullptr || service.Name < *smallest) smallest = &service.Name;
    }
    return smallest ? *smallest : std::string();
}

ProjectFollowUps projectFollowUps(const ProjectSummary& summary) {
    ProjectFollowUps followUps;
    // Fewer than two environments leave environmentQuery empty.
    if (summary.Environments.size() >= 2)
        followUps.environmentQuery = {"quillmar", "project", summary.Name, "--environment=<environment>"};
    const std::string service = projectSuggestedService(summary);
    // With no services, the service follow-up stays empty.
    if (!service.empty()) followUps.service = projectServiceWords(summary, service);
    return followUps;
}

std::vector<CommandWords> projectEnvironmentWords(const ProjectSummary& summary) {
    std::vector<CommandWords> commands;
    if (summary.Environments.size() < 2) return commands;
    // Sorting a copy orders the commands by name without touching the summary.
    std::vector<std::string> environments(summary.Environments.begin(), summary.Environments.end());
    std::sort(environments.begin(), environments.end());
    for (const std::string& environment : environments) {
        // The current environment is skipped: with prod, dev and stage, and prod shown, the
        // commands are for dev, then stage.
        if (environment == summary.Environment) continue;
        CommandWords words{"quillmar", "project", summary.Name, "--environment=" + environment};
        if (summary.RangeMinutes != 60) words.push_back("--minutes=" + std::to_string(summary.RangeMinutes));
        commands.push_back(std::move(words));
    }
    return commands;
}

CommandWords serviceTransactionWords(const std::string& project) {
    return {"quillmar", "transaction", project, "<id>"};
}

std::vector<CommandWords> serviceFollowUps(const ServiceReport& report) {
    std::vector<CommandWords> followUps;
    followUps.push_back(observationListWords(report.Project, report.Name, report.Environment));
    followUps.push_back(incidentListWords(report.Project, report.Name, report.Environment, "open", 1));
    const EventList& events = report.Events;
    for (const EventDetails& event : events.Events) followUps.push_back(eventShowWords(events.Project, event.ID));
    // Added only when the helper yields a next-page command.
    if (auto next = eventNextPageWords(events)) followUps.push_back(*next);
    followUps.push_back(eventListWords(report.Project, report.Name, report.Environment, report.RangeMinutes, 1,
                                       report.RangeEnd));
    // One command per critical transaction: the text view's line has a
    // placeholder, which a program could not run.
    for (const ServiceCriticalTransaction& transaction : report.CriticalTransactions)
        followUps.push_back({"quillmar", "transaction", report.Project, std::to_string(transaction.ID)});
    return followUps;
}

CommandWords transactionErrorListWords(const std::string& project, int64_t transactionID) {
    return {"quillmar", "error", "list", project, "--transaction", std::to_string(transactionID)};
}

std::vector<CommandWords> transactionFollowUps(const TransactionReport& report,
                                               const std::vector<TransactionTrace>& traces,
                                               const wire::List<Tracepoint>& tracepoints) {
    // The error list always comes first; only the first tracepoint and the first trace get a
    // command.
    std::vector<CommandWords> followUps{transactionErrorListWords(report.Project, report.ID)};
    if (!tracepoints.empty()) followUps.push_back(tracepointShowWords(report.Project, tracepoints.front().ID));
    if (!traces.empty()) followUps.push_back(traceShowWords(traces.front().ID));
    return followUps;
}

}  // namespace quillmar::commands
