/*
 * Renders one fetched transaction report as terminal text and as a JSON document, both from a
 * single TransactionReportPage. transactionReportView pairs the page with renderTransactionReport
 * and writeTransactionReportJson. The text path prints the header lines and the service-style
 * performance, downstream and time-slot sections, then hands off to the errors, tracepoints and
 * traces helpers. Both outputs go through latestTransactionErrors, so text and JSON show the same
 * newest three errors at most.
 */
#include "commands/report/transaction_view.h"

#include <algorithm>
#include <fmt/format.h>

#include "commands/command_line.h"
#include "commands/issue/group_json.h"
#include "commands/issue/list_view.h"
#include "commands/issue/rendering.h"
#include "commands/relative_time.h"
#include "commands/report/follow_ups.h"
#include "commands/report/service_view.h"
#include "commands/trace/follow_ups.h"
#include "commands/tracepoint/follow_ups.h"
#include "term/formats.h"
#include "term/style.h"
#include "term/table.h"

namespace quillmar::commands {

namespace {

// Cap on the errors shown, shared by the text and the JSON output.
constexpr size_t kShownErrors = 3;

// Strict newest-first order for stable_sort: it compares seconds, then nanoseconds on a tie. Equal
// times compare false both ways, so those errors keep their input order.
bool occurredLater(const IssueSummary& a, const IssueSummary& b) {
    if (a.LastOccurred.unixSeconds != b.LastOccurred.unixSeconds)
        return a.LastOccurred.unixSeconds > b.LastOccurred.unixSeconds;
    return a.LastOccurred.nanos > b.LastOccurred.nanos;
}

// A tracepoint without a creation time would otherwise read as long ago.
std::string formatCreated(const UtcTime& createdAt) {
    return createdAt.isZero() ? "n/a" : formatRelativeTime(createdAt);
}

}  // namespace

// Sorts a copy, since the page's error list is const and read by both outputs. Example: five
// errors are sorted newest first and cut to three, so the two oldest are the ones dropped.
std::vector<IssueSummary> latestTransactionErrors(const std::vector<IssueSummary>& errors) {
    std::vector<IssueSummary> latest = errors;
    std::stable_sort(latest.begin(), latest.end(), occurredLater);
    if (latest.size() > kShownErrors) latest.resize(kShownErrors);
    return latest;
}

void renderTransactionErrors(Output& out, const std::vector<IssueSummary>& errors, const std::string& project,
                             int64_t transactionID) {
    // The title counts the errors shown, at most three, not every error the transaction has.
    const std::vector<IssueSummary> latest = latestTransactionErrors(errors);
    printCommandSectionTitle(out, fmt::format("LAST ERRORS ({})", latest.size()));
    if (latest.empty()) out.dimLine("No errors recorded for this transaction.");
    for (size_t i = 0; i < latest.size(); ++i) {
        if (i > 0) out.line("");
        renderIssueListItem(out, i + 1, latest[i], errorRendering);
    }
    // Printed even when no errors are shown; it points to the full error list for this project and
    // transaction.
    out.dimLine("List all errors for this transaction: " +
                formatCommandLine(transactionErrorListWords(project, transactionID)));
}

void renderTransactionTracepoints(Output& out, const wire::List<Tracepoint>& tracepoints, const std::string& project) {
    // The ID column is right-aligned. renderTransactionReport calls this only when there are
    // tracepoints, so the table is not rendered empty there.
    ServiceTable table = newServiceTable({Align::Right, Align::Left, Align::Left, Align::Left});
    table.setHeaders({"ID", "Created", "Status", "Aggregated Trace"});
    for (const Tracepoint& tracepoint : tracepoints) {
        // A tracepoint without an aggregated trace shows "-" in the last column, and one without a
        // creation time shows "n/a".
        table.appendRow({std::to_string(tracepoint.ID), formatCreated(tracepoint.CreatedAt), tracepoint.Status,
                         tracepoint.AggregatedTrace ? tracepoint.AggregatedTrace->ID : std::string("-")});
    }
    table.render(out);
    if (!tracepoints.empty())
        out.dimLine("Inspect a tracepoint: " + tracepointShowCommand(project, tracepoints.front().ID));
}

void renderTransactionTraces(Output& out, const std::vector<TransactionTrace>& traces) {
    // With no traces only a notice is printed, with no table and no inspect hint.
    if (traces.empty()) {
        out.dimLine("No traces recorded for this transaction.");
        return;
    }
    ServiceTable table =
        newServiceTable({Align::Left, Align::Left, Align::Left, Align::Right, Align::Right, Align::Left});
    table.setHeaders({"Callgraph", "Date", "Trace ID", "Response Time", "Memory", "URL"});
    for (const TransactionTrace& trace : traces) {
        table.appendRow({trace.HasCallgraph ? "yes" : "no", trace.Date, trace.ID,
                         formatProjectRequestCount(trace.ResponseTimeMs) + " ms", formatServiceMemory(trace.MemoryKB),
                         trace.Title});
    }
    table.render(out);
    // The inspect hint uses the first trace in the order the backend returned.
    out.dimLine("Inspect a trace: " + formatCommandLine(traceShowWords(traces.front().ID)));
}

cli::ViewPtr transactionReportView(TransactionReportPage page) {
    return cli::makeView(std::move(page), renderTransactionReport, writeTransactionReportJson);
}

// Prints the header lines, performance, downstream, time slots, errors, the tracepoints only when
// there are any, then the traces, and ends with a blank line.
void renderTransactionReport(Output& out, const TransactionReportPage& page) {
    const TransactionReport& report = page.report;
    const std::vector<TransactionTrace>& traces = page.traces;
    const wire::List<Tracepoint>& tracepoints = page.tracepoints;
    printCommandTitle(out, "Quillmar Transaction: " + report.Name);
    out.line("Metrics cover the last " + formatProjectRange(report.RangeMinutes) + ".");
    out.dimLine("Project: " + report.Project);
    out.dimLine("Service: " + report.Service);
    out.dimLine("Environment: " + report.Environment);
    out.dimLine(fmt::format("Transaction ID: {}", report.ID));
    renderServicePerformance(out, report.Requests, report.FailureRate, report.AverageMs, report.Percentile95pMs);
    renderServiceDownstream(out, report.Downstream);
    renderServiceTimeSlots(out, report.TimeSlots);
    renderTransactionErrors(out, page.errors, report.Project, report.ID);
    // When there are no tracepoints the whole section, title included, is left out. The traces
    // section, by contrast, always prints its title.
    if (!tracepoints.empty()) {
        printCommandSectionTitle(out, fmt::format("TRACEPOINTS WITH CALLGRAPHS ({})", tracepoints.size()));
        renderTransactionTracepoints(out, tracepoints, report.Project);
    }
    printCommandSectionTitle(out, fmt::format("LAST TRACES ({})", traces.size()));
    renderTransactionTraces(out, traces);
    out.line("");
}

// JSON errors use the same newest-three cut as the text. total and by_time come from
// report.Received, not from the performance fields the text view prints. The follow-ups are built
// from the report, the traces and the tracepoints.
void writeTransactionReportJson(JsonDocument& doc, const TransactionReportPage& page) {
    const TransactionReport& report = page.report;
    std::vector<IssueGroupJson> errors;
    for (const IssueSummary& issue : latestTransactionErrors(page.errors)) errors.push_back(issueGroupJson(issue));
    doc.member("project", report.Project)
        .member("id", report.ID)
        .member("name", report.Name)
        .member("identifier", report.Identifier)
        .member("service", report.Service)
        .member("environment", report.Environment)
        .member("range_minutes", report.RangeMinutes)
        .member("total", report.Received.Total)
        .member("by_time", serviceTimeSlotsJson(report.Received.TimeSlots))
        .member("errors", errors)
        .member("tracepoints", static_cast<const std::vector<Tracepoint>&>(page.tracepoints))
        .member("traces", page.traces)
        .commands("followUps", transactionFollowUps(report, page.traces, page.tracepoints));
}

}  // namespace quillmar::commands
