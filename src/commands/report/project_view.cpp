#include "commands/report/project_view.h"
#include "commands/layers.h"

#include <algorithm>
#include <cstdio>
#include <fmt/format.h>
#include <vector>

#include "term/formats.h"
#include "term/quote.h"
#include "term/style.h"
#include "term/table.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {



// The default service first, the others by name.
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

void renderProjectEnvironments(Output& out, const ProjectSummary& summary) {
    if (summary.Environments.size() < 2) return;
    std::vector<std::string> environments(summary.Environments.begin(), summary.Environments.end());
    std::sort(environments.begin(), environments.end());
    out.dimLine("Available environments: " + join(environments, ", "));
    out.dimLine("Query an environment: quillmar project " + shellQuote(summary.Name) +
                 " --environment=<environment>");
    out.line("");
}

void renderProjectServiceSuggestion(Output& out, const ProjectSummary& summary) {
    const std::string service = projectSuggestedService(summary);
    if (service.empty()) return;
    out.dimLine("Next: " + projectServiceCommand(summary, service));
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

std::string projectServiceCommand(const ProjectSummary& summary, const std::string& service) {
    std::string command = "quillmar service " + shellQuote(summary.Name) + " " + shellQuote(service);
    if (!summary.Environment.empty()) command += " --environment=" + shellQuote(summary.Environment);
    if (summary.RangeMinutes != 60) command += " --minutes=" + std::to_string(summary.RangeMinutes);
    return command;
}

void renderProjectSummary(Output& out, const ProjectSummary& summary) {
    printCommandTitle(out, "Quillmar Project: " + summary.Name);
    out.line("Metrics cover the last " + formatProjectRange(summary.RangeMinutes) + ".");
    printCommandSectionTitle(out, "SERVICES");
    out.dimLine("Environment: " + summary.Environment);
    out.line("");
    renderProjectMetrics(out, summary);
    out.line("");
    renderProjectEnvironments(out, summary);
    renderProjectServiceSuggestion(out, summary);
}

}  // namespace quillmar::commands
