/*
 * Prints the observation list and the observation detail view as terminal text. The list path
 * writes the scope lines, then each observation numbered from 1 through renderObservation, then
 * the counts, the follow-up commands and the screen URL. The detail path writes the header fields,
 * a description split by descriptionLines and the affected origins. For a bottleneck, or when
 * traces exist, it also writes the recent-traces table with its follow-ups. Empty optional values
 * are either left out or shown through observationValueOrNotAvailable.
 */
#include "commands/observation/views.h"
#include "commands/layers.h"

#include <cstdio>
#include <fmt/format.h>
#include <string>

#include "backend/observations.h"
#include "commands/observation/followups.h"
#include "commands/observation/format.h"
#include "term/fields.h"
#include "term/formats.h"
#include "term/style.h"
#include "term/table.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {



// Every line of the text, the one after a final line break too.
std::vector<std::string> descriptionLines(const std::string& description) {
    // Builds a copy that drops each '\r' directly preceding '\n', so "a\r\nb" becomes "a\nb"; a
    // lone '\r' stays.
    std::string text;
    text.reserve(description.size());
    for (size_t i = 0; i < description.size(); ++i) {
        if (description[i] == '\r' && i + 1 < description.size() && description[i + 1] == '\n') continue;
        text += description[i];
    }
    std::vector<std::string> lines;
    size_t start = 0;
    // Cuts at each '\n' and always pushes the remainder after the loop, so "a\nb\n" yields "a",
    // "b" and a final empty line.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

void renderObservationDescription(Output& out, const std::string& description) {
    printCommandSectionTitle(out, "DESCRIPTION");
    // Whitespace-only descriptions count as absent, so descriptionLines never receives them from
    // here.
    if (trimSpace(description).empty()) {
        out.line("  " + terminalDim("No description available."));
        return;
    }
    for (const auto& line : descriptionLines(description)) out.line("  " + line);
}

void renderObservationOrigins(Output& out, const ObservationDetails& details) {
    printCommandSectionTitle(out, fmt::format("AFFECTED ORIGINS ({})", details.AffectedOrigins.size()));
    if (details.AffectedOrigins.empty()) {
        out.line("  " + terminalDim("No affected origins reported."));
        return;
    }
    // Rows use the backend's ValueLabel, or "Value" when it is empty.
    const std::string valueLabel = details.ValueLabel.empty() ? "Value" : details.ValueLabel;
    bool first = true;
    for (const auto& origin : details.AffectedOrigins) {
        // A blank line goes between origins, never before the first.
        if (!first) out.line("");
        first = false;
        out.line("  " + terminalBold(origin.Name));
        std::vector<IssueField> fields;
        if (!origin.Severity.empty()) fields.push_back({"Severity", origin.Severity});
        fields.push_back({valueLabel, observationValueOrNotAvailable(origin.Value)});
        fields.push_back({"Last seen", formatObservationTime(origin.LastSeen)});
        renderIssueFields(out, "    ", fields);
    }
}

}  // namespace

void renderObservationList(Output& out, const ObservationList& list) {
    printCommandTitle(out, "Quillmar Observations");
    // The four scope lines print even when their values are empty.
    out.dimLine("Project: " + list.Project);
    out.dimLine("Environment: " + list.Environment);
    out.dimLine("Service: " + list.Service);
    out.dimLine("Status: " + list.Status);
    printCommandSectionTitle(out, fmt::format("OBSERVATIONS ({})", list.Observations.size()));
    // An empty list still gets the counts, follow-ups and URL below.
    if (list.Observations.empty()) out.dimLine("No observations matched these filters.");
    // Positions are 1-based: the first observation prints as "1. <label>".
    for (size_t i = 0; i < list.Observations.size(); ++i) renderObservation(out, i + 1, list.Observations[i]);

    out.line("");
    out.dimLine(formatObservationCounts(Counts(list)));
    printFollowUps(out, observationListFollowUps(list), FlagQuoting::ValueOnly);
    // Printed only when the list carries a screen URL.
    if (!list.URL.empty()) out.dimLine("Observation screen: " + terminalURL(list.URL));
    out.line("");
}

void renderObservation(Output& out, size_t position, const Observation& observation) {
    out.line(terminalBold(fmt::format("{}. {}", position, observation.Label)));
    std::vector<IssueField> fields{
        {"Severity", observation.Severity},
        {"Type", observation.Type},
        {"Category", observationValueOrNotAvailable(observation.Category)},
        {"Source", observationValueOrNotAvailable(observation.Source)},
    };
    // Zero counts and empty origin lists are left out rather than shown as 0 or blank.
    if (observation.OriginCount > 0)
        fields.push_back({"Affected origins", formatProjectRequestCount(observation.OriginCount)});
    if (!observation.Origins.empty()) fields.push_back({"Origins", join(observation.Origins, ", ")});
    if (observation.Occurrences > 0)
        fields.push_back({"Occurrences", formatProjectRequestCount(observation.Occurrences)});
    // LastSeen is printed as received with " UTC" appended, unlike the detail view, which formats
    // its origin times with formatObservationTime.
    if (!observation.LastSeen.empty()) fields.push_back({"Last seen", observation.LastSeen + " UTC"});
    if (!observation.URL.empty()) fields.push_back({"UI URL", terminalURL(observation.URL)});
    renderIssueFields(out, "   ", fields);
}

void renderObservationDetails(Output& out, const ObservationDetails& details) {
    printCommandTitle(out, "Quillmar Observation");
    std::vector<IssueField> fields{
        {"Project", details.Project},
        {"Environment", details.Environment},
        {"Service", details.Service},
        {"Observation ID", details.Type},
        {"Label", observationDisplayedLabel(details)},
        {"State", details.State},
    };
    if (!details.Severity.empty()) fields.push_back({"Severity", details.Severity});
    // Category and Source always appear, falling back through observationValueOrNotAvailable;
    // Severity, Impact and URL appear only when set.
    fields.push_back({"Category", observationValueOrNotAvailable(details.Category)});
    fields.push_back({"Source", observationValueOrNotAvailable(details.Source)});
    // Impact is optional; when present, its std::to_string form gets a percent sign, so 42 prints
    // as "42%".
    if (details.Impact) fields.push_back({"Impact", std::to_string(*details.Impact) + "%"});
    if (!details.URL.empty()) fields.push_back({"UI URL", terminalURL(details.URL)});
    renderIssueFields(out, "", fields);

    renderObservationDescription(out, details.Description);
    renderObservationOrigins(out, details);
    // Bottlenecks always get the traces section, even when it is empty, so the "no recent traces"
    // line shows; other categories get it only when traces exist, and follow-ups print only here.
    if (details.Category == "bottleneck" || !details.RecentTraces.empty()) {
        printCommandSectionTitle(out, fmt::format("RECENT TRACES ({})", details.RecentTraces.size()));
        renderObservationTraces(out, details.RecentTraces);
        printFollowUps(out, observationDetailsFollowUps(details), FlagQuoting::ValueOnly);
    }
    out.line("");
}

void renderObservationTraces(Output& out, const std::vector<ObservationTrace>& traces) {
    if (traces.empty()) {
        out.dimLine("No recent traces recorded for this bottleneck.");
        return;
    }
    auto table = newServiceTable({Align::Left, Align::Left, Align::Left, Align::Right, Align::Right, Align::Left,
                                  Align::Left, Align::Left});
    // Eight headers line up with the eight alignments; Response Time and Memory are right-aligned
    // as numbers.
    table.setHeaders({"Callgraph", "Date", "Trace ID", "Response Time", "Memory", "Transaction", "Server", "Request"});
    for (const auto& trace : traces)
        table.appendRow({trace.HasCallgraph ? "yes" : "no", trace.Date, trace.ID,
                         formatProjectRequestCount(trace.ResponseTimeMs) + " ms", formatServiceMemory(trace.MemoryKB),
                         trace.Transaction, trace.Server, trace.Title});
    table.render(out);
}

}  // namespace quillmar::commands
