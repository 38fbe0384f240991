#include "commands/report/project_view.h"
#include "commands/layers.h"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>
#include <vector>

#include "commands/report/format.h"
#include "term/formats.h"
#include "term/quote.h"
#include "term/style.h"
#include "term/table.h"
#include "util/strings.h"

namespace quillmar::commands {

std::vector<std::string> sortedEnvironments(const ProjectSummary& summary) {
    std::vector<std::string> environments(summary.Environments.begin(), summary.Environments.end());
    std::sort(environments.begin(), environments.end());
    return environments;
}

std::vector<ProjectMetric> sortedServices(const ProjectSummary& summary) {
    std::vector<ProjectMetric> services(summary.Services.begin(), summary.Services.end());
    std::stable_sort(services.begin(), services.end(), [&](const ProjectMetric& a, const ProjectMetric& b) {
        const bool aDefault = a.Name == summary.DefaultService;
        const bool bDefault = b.Name == summary.DefaultService;
        if (aDefault != bDefault) return aDefault;
        if (aDefault) return false;
        return a.Name < b.Name;
    });
    return services;
}

namespace {

void renderProjectMetrics(Output& out, const ProjectSummary& summary) {
    ServiceTable table = newServiceTable({Align::Left, Align::Right, Align::Right});
    table.setHeaders({"Name", "Requests", "95p Response Time"});
    for (const ProjectMetric& service : sortedServices(summary)) {
        const std::string name =
            service.Name == summary.DefaultService ? terminalBold(service.Name + " (default)") : service.Name;
        const std::string responseTime =
            service.Requests > 0 ? fmt::format("{} ms", service.Percentile95p) : std::string("n/a");
        table.appendRow({name, formatProjectRequestCount(service.Requests), responseTime});
    }
    table.render(out);
}

void renderProjectEnvironments(Output& out, const ProjectSummary& summary, const CommandWords& query) {
    if (query.empty()) return;
    out.dimLine("Available environments: " + join(sortedEnvironments(summary), ", "));
    out.dimLine("Query an environment: " + formatPlaceholderCommandLine(query));
    out.line("");
}

void renderProjectServiceSuggestion(Output& out, const CommandWords& next) {
    if (next.empty()) return;
    out.dimLine("Next: " + formatCommandLine(next));
    out.line("");
}

}  // namespace

std::string projectSuggestedService(const ProjectSummary& summary) {
    const std::string* smallest = nullptr;
    for (const ProjectMetric& service : summary.Services) {
        if (service.Name == summary.DefaultService) return service.Name;
        if (smallest == nullptr || service.Name < *smallest) smallest = &service.Name;
    }
    return smallest ? *smallest : std::string();
}

CommandWords projectServiceWords(const ProjectSummary& summary, const std::string& service) {
    CommandWords words{"quillmar", "service", summary.Name, service};
    if (!summary.Environment.empty()) words.push_back("--environment=" + summary.Environment);
    if (summary.RangeMinutes != 60) words.push_back("--minutes=" + std::to_string(summary.RangeMinutes));
    return words;
}

ProjectFollowUps projectFollowUps(const ProjectSummary& summary) {
    ProjectFollowUps followUps;
    if (summary.Environments.size() >= 2)
        followUps.environmentQuery = {"quillmar", "project", summary.Name, "--environment=<environment>"};
    const std::string service = projectSuggestedService(summary);
    if (!service.empty()) followUps.service = projectServiceWords(summary, service);
    return followUps;
}

void renderProjectSummary(Output& out, const ProjectSummary& summary) {
    printCommandTitle(out, "Quillmar Project: " + summary.Name);
    out.line("Metrics cover the last " + formatProjectRange(summary.RangeMinutes) + ".");
    printCommandSectionTitle(out, "SERVICES");
    out.dimLine("Environment: " + summary.Environment);
    out.line("");
    renderProjectMetrics(out, summary);
    out.line("");
    const ProjectFollowUps followUps = projectFollowUps(summary);
    renderProjectEnvironments(out, summary, followUps.environmentQuery);
    renderProjectServiceSuggestion(out, followUps.service);
}

}  // namespace quillmar::commands
