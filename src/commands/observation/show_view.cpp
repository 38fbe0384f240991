/*
 * Renders one observation's details either as text or as a JSON document, and wraps the record in
 * a view that carries both. The text path prints the header fields, then the description, then
 * each affected origin. It adds the recent-traces table and its follow-up commands only for a
 * bottleneck or when traces exist. The JSON path starts from the record's own fields and adds the
 * same follow-up commands as word lists, without that condition.
 */
#include "commands/observation/show_view.h"

#include <fmt/format.h>

#include "commands/observation/follow_ups.h"
#include "commands/observation/format.h"
#include "term/fields.h"
#include "term/style.h"
#include "term/table.h"
#include "util/strings.h"
#include "term/formats.h"

namespace quillmar::commands {

namespace {

// Whitespace-only text counts as absent and gets the dim placeholder; otherwise each line from
// splitLines is indented by two spaces.
void renderObservationDescription(Output& out, const std::string& description) {
    printCommandSectionTitle(out, "DESCRIPTION");
    if (trimSpace(description).empty()) {
        out.line("  " + terminalDim("No description available."));
        return;
    }
    for (const auto& line : splitLines(description)) out.line("  " + line);
}

void renderObservationOrigins(Output& out, const ObservationDetails& details) {
    printCommandSectionTitle(out, fmt::format("AFFECTED ORIGINS ({})", details.AffectedOrigins.size()));
    if (details.AffectedOrigins.empty()) {
        out.line("  " + terminalDim("No affected origins reported."));
        return;
    }
    // An empty ValueLabel falls back to the generic "Value" row name.
    const std::string valueLabel = details.ValueLabel.empty() ? "Value" : details.ValueLabel;
    bool first = true;
    for (const auto& origin : details.AffectedOrigins) {
        // A blank line separates origins; none precedes the first.
        if (!first) out.line("");
        first = false;
        out.line("  " + terminalBold(origin.Name));
        std::vector<IssueField> fields;
        if (!origin.Severity.empty()) fields.push_back({"Severity", origin.Severity});
        fields.push_back({valueLabel, emptyIssueValue(origin.Value)});
        fields.push_back({"Last seen", formatObservationTime(origin.LastSeen)});
        renderIssueFields(out, "    ", fields);
    }
}

}  // namespace

// The details are moved into the view, which keeps them together with both the text renderer and
// the --json writer.
cli::ViewPtr observationDetailsView(ObservationDetails details) {
    return cli::makeView(std::move(details), renderObservationDetails, writeObservationDetailsJson);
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
    fields.push_back({"Category", emptyIssueValue(details.Category)});
    fields.push_back({"Source", emptyIssueValue(details.Source)});
    if (details.Impact) fields.push_back({"Impact", std::to_string(*details.Impact) + "%"});
    if (!details.URL.empty()) fields.push_back({"UI URL", terminalURL(details.URL)});
    renderIssueFields(out, "", fields);

    renderObservationDescription(out, details.Description);
    renderObservationOrigins(out, details);
    // A bottleneck always gets this section, so an empty trace list still prints its "no recent
    // traces" line; other categories get it only when traces exist.
    if (details.Category == "bottleneck" || !details.RecentTraces.empty()) {
        printCommandSectionTitle(out, fmt::format("RECENT TRACES ({})", details.RecentTraces.size()));
        renderObservationTraces(out, details.RecentTraces);
        // In text, the follow-ups appear only inside this section.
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
    // Eight headers, matching the eight alignments above and the eight cells of each row.
    table.setHeaders({"Callgraph", "Date", "Trace ID", "Response Time", "Memory", "Transaction", "Server", "Request"});
    for (const auto& trace : traces)
        table.appendRow({trace.HasCallgraph ? "yes" : "no", trace.Date, trace.ID,
                         formatProjectRequestCount(trace.ResponseTimeMs) + " ms", formatServiceMemory(trace.MemoryKB),
                         trace.Transaction, trace.Server, trace.Title});
    table.render(out);
}

// Starts from the record's own fields, then adds the scope, the displayed label and the follow-up
// commands; unlike the text view, followUps is written whatever the category.
void writeObservationDetailsJson(JsonDocument& doc, const ObservationDetails& details) {
    doc.fields(details)
        .member("project", details.Project)
        .member("environment", details.Environment)
        .member("service", details.Service)
        .member("displayedLabel", observationDisplayedLabel(details))
        .commands("followUps", followUpWords(observationDetailsFollowUps(details)));
}

}  // namespace quillmar::commands
