/*
 * Renders the project report: a title and range line, a services table with the default service
 * first, then hints for other environments and for the next command. The JSON writer reuses the
 * same sorting helpers and follow-up builders, so the text and --json outputs list services and
 * environments in the same order.
 */
#include "commands/report/project_view.h"

#include <algorithm>
#include <fmt/format.h>

#include "commands/command_line.h"
#include "commands/report/follow_ups.h"
#include "commands/report/format.h"
#include "term/formats.h"
#include "term/style.h"
#include "term/table.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

// The environments in byte order, as "Available environments" lists them.
std::vector<std::string> sortedEnvironments(const ProjectSummary& summary) {
    std::vector<std::string> environments(summary.Environments.begin(), summary.Environments.end());
    std::sort(environments.begin(), environments.end());
    return environments;
}

// The services in the order of the view: the default service first, the
// others by name.
std::vector<ProjectMetric> sortedServices(const ProjectSummary& summary) {
    std::vector<ProjectMetric> services(summary.Services.begin(), summary.Services.end());
    // Stable sorting keeps duplicate default entries in their received order. With "api" as the
    // default, the services web, api, db come out as api, db, web.
    std::stable_sort(services.begin(), services.end(), [&](const ProjectMetric& a, const ProjectMetric& b) {
        const bool aDefault = a.Name == summary.DefaultService;
        const bool bDefault = b.Name == summary.DefaultService;
        if (aDefault != bDefault) return aDefault;
        // Two defaults compare equal here; returning true would break the strict weak ordering
        // that std::stable_sort requires.
        if (aDefault) return false;
        return a.Name < b.Name;
    });
    return services;
}

void renderProjectMetrics(Output& out, const ProjectSummary& summary) {
    ServiceTable table = newServiceTable({Align::Left, Align::Right, Align::Right});
    table.setHeaders({"Name", "Requests", "95p Response Time"});
    for (const ProjectMetric& service : sortedServices(summary)) {
        // The default service is bolded and tagged in the table, not only placed first.
        const std::string name =
            service.Name == summary.DefaultService ? terminalBold(service.Name + " (default)") : service.Name;
        // A service without requests shows "n/a" instead of a percentile; the percentile itself is
        // printed without thousands grouping.
        const std::string responseTime =
            service.Requests > 0 ? fmt::format("{} ms", service.Percentile95p) : std::string("n/a");
        table.appendRow({name, formatProjectRequestCount(service.Requests), responseTime});
    }
    table.render(out);
}

void renderProjectEnvironments(Output& out, const ProjectSummary& summary, const CommandWords& query) {
    // An empty query means no environment hint is offered, and the whole block, with its trailing
    // blank line, is left out.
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

cli::ViewPtr projectSummaryView(ProjectSummary summary) {
    return cli::makeView(std::move(summary), renderProjectSummary, writeProjectSummaryJson);
}

void renderProjectSummary(Output& out, const ProjectSummary& summary) {
    printCommandTitle(out, "Quillmar Project: " + summary.Name);
    out.line("Metrics cover the last " + formatProjectRange(summary.RangeMinutes) + ".");
    printCommandSectionTitle(out, "SERVICES");
    out.dimLine("Environment: " + summary.Environment);
    out.line("");
    renderProjectMetrics(out, summary);
    out.line("");
    // The follow-ups are computed once and feed both hints below.
    const ProjectFollowUps followUps = projectFollowUps(summary);
    renderProjectEnvironments(out, summary, followUps.environmentQuery);
    renderProjectServiceSuggestion(out, followUps.service);
}

void writeProjectSummaryJson(JsonDocument& doc, const ProjectSummary& summary) {
    ProjectSummary shown = summary;
    const std::vector<ProjectMetric> services = sortedServices(summary);
    const std::vector<std::string> environments = sortedEnvironments(summary);
    shown.Services.assign(services.begin(), services.end());
    shown.Services.setPresent();
    shown.Environments.assign(environments.begin(), environments.end());
    shown.Environments.setPresent();
    doc.fields(shown);

    const ProjectFollowUps suggested = projectFollowUps(summary);
    // The text view shows a single query with a placeholder, while the JSON lists the commands
    // from projectEnvironmentWords, followed by the service suggestion when there is one.
    std::vector<CommandWords> followUps = projectEnvironmentWords(summary);
    if (!suggested.service.empty()) followUps.push_back(suggested.service);
    doc.commands("followUps", followUps);
}

}  // namespace quillmar::commands
