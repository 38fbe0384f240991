/*
 * Presents one tracepoint in two forms behind one view: text through renderTracepointDetails and
 * JSON through writeTracepointJson. The text form lists the tracepoint's fields, adds
 * aggregated-trace lines only when one exists, then a section of retained traces drawn by
 * renderTracepointTraces. The JSON form writes the project and the record's fields and suggests
 * trace show commands for the aggregated trace and the first retained trace.
 */
#include "commands/tracepoint/show_view.h"

#include <fmt/format.h>

#include <vector>

#include "commands/relative_time.h"
#include "commands/trace/follow_ups.h"
#include "term/fields.h"
#include "term/formats.h"
#include "term/style.h"
#include "term/table.h"

namespace quillmar::commands {

namespace {

std::string formatTracepointTransaction(const TracepointTransaction& transaction) {
    // The name is shown in parentheses only when it adds something; e.g. identifier "checkout"
    // with name "Checkout page" gives "checkout (Checkout page)", while an empty or identical name
    // gives just "checkout".
    if (transaction.Name.empty() || transaction.Name == transaction.Identifier) return transaction.Identifier;
    return transaction.Identifier + " (" + transaction.Name + ")";
}

// The number passes through formatProjectRequestCount before " ms" is appended.
std::string formatTracepointMilliseconds(int64_t ms) { return formatProjectRequestCount(ms) + " ms"; }

}  // namespace

cli::ViewPtr tracepointDetailsView(Tracepoint tracepoint) {
    return cli::makeView(std::move(tracepoint), renderTracepointDetails, writeTracepointJson);
}

std::string formatTracepointTime(const UtcTime& time) {
    if (time.isZero()) return "n/a";
    return formatUtc(time, "%Y-%m-%d %H:%M:%S") + " UTC (" + formatRelativeTime(time) + ")";
}

std::string formatTracepointBool(bool value) { return value ? "yes" : "no"; }

void renderTracepointDetails(Output& out, const Tracepoint& tracepoint) {
    printCommandTitle(out, "Quillmar Tracepoint");
    std::vector<IssueField> fields{
        {"Project", tracepoint.Project},
        {"Tracepoint ID", std::to_string(tracepoint.ID)},
        {"Status", tracepoint.Status},
        {"Transaction", formatTracepointTransaction(tracepoint.Transaction)},
        {"Environment", tracepoint.Environment},
        {"Service", tracepoint.Service},
        {"Created", formatTracepointTime(tracepoint.CreatedAt)},
        {"Active until", formatTracepointTime(tracepoint.ActiveUntil)},
        {"Duration", fmt::format("{} minutes", tracepoint.DurationMinutes)},
        {"Callgraphs enabled", formatTracepointBool(tracepoint.EnableCallgraph)},
        {"Collected traces", std::to_string(tracepoint.Traces)},
        {"Collected callgraphs", std::to_string(tracepoint.Callgraphs)},
    };
    // The aggregated-trace rows appear together or not at all, and the URL row is further skipped
    // when that URL is empty.
    if (const auto& aggregated = tracepoint.AggregatedTrace) {
        fields.push_back({"Aggregated trace", aggregated->ID});
        fields.push_back({"Aggregate response time", formatTracepointMilliseconds(aggregated->ResponseTimeMs)});
        fields.push_back({"Inspect aggregated trace", formatTraceShowCommand(aggregated->ID)});
        if (!aggregated->URL.empty()) fields.push_back({"Aggregated trace URL", terminalURL(aggregated->URL)});
    }
    if (!tracepoint.URL.empty()) fields.push_back({"UI URL", terminalURL(tracepoint.URL)});
    renderIssueFields(out, "", fields);

    // The count is the number of retained traces received; the section title is printed even when
    // it is zero.
    printCommandSectionTitle(out, fmt::format("RETAINED TRACES ({})", tracepoint.TraceList.size()));
    renderTracepointTraces(out, tracepoint.TraceList);
    if (!tracepoint.TracesURL.empty()) out.dimLine("All retained traces: " + terminalURL(tracepoint.TracesURL));
    out.line("");
}

void renderTracepointTraces(Output& out, const wire::List<TracepointTrace>& traces) {
    // An empty list prints the message and returns before any table, which also keeps
    // traces.front() below from running on an empty list.
    if (traces.empty()) {
        out.dimLine("No traces remain within retention for this tracepoint.");
        return;
    }
    auto table = newServiceTable({Align::Left, Align::Left, Align::Right, Align::Left});
    table.setHeaders({"Callgraph", "Trace ID", "Response Time", "URL"});
    for (const TracepointTrace& trace : traces) {
        table.appendRow({formatTracepointBool(trace.HasCallgraph), trace.ID,
                         formatTracepointMilliseconds(trace.ResponseTimeMs),
                         trace.RequestURL.empty() ? "n/a" : trace.RequestURL});
    }
    table.render(out);
    out.dimLine("Inspect a trace: " + formatTraceShowCommand(traces.front().ID));
}

void writeTracepointJson(JsonDocument& doc, const Tracepoint& tracepoint) {
    // A copy is changed so the caller's const tracepoint stays as it was.
    Tracepoint shown = tracepoint;
    shown.TraceList.setPresent();  // no retained traces is [], not null
    doc.member("project", shown.Project).fields(shown);

    std::vector<CommandWords> followUps;
    // The aggregated trace comes before the first retained trace, and either is left out when
    // absent.
    if (shown.AggregatedTrace) followUps.push_back(traceShowWords(shown.AggregatedTrace->ID));
    if (!shown.TraceList.empty()) followUps.push_back(traceShowWords(shown.TraceList.front().ID));
    doc.commands("followUps", followUps);
}

}  // namespace quillmar::commands
