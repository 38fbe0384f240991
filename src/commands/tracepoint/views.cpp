/*
 * Builds the follow-up command words for tracepoints and renders tracepoints as terminal text.
 * tracepointShowWords and tracepointListWords assemble argument vectors; tracepointNextPageWords
 * turns a list's pagination into the next page's words, and the *Command variants turn words into
 * a printable line. renderTracepointList prints the list header, the table from
 * renderTracepointTable and the paging hints, while renderTracepointDetails prints one
 * tracepoint's fields and hands its retained traces to renderTracepointTraces.
 */
#include "commands/tracepoint/views.h"
#include "commands/layers.h"

#include <cstdio>
#include <fmt/format.h>
#include <vector>

#include "commands/command_line.h"
#include "commands/relative_time.h"
#include "term/fields.h"
#include "term/formats.h"
#include "term/style.h"
#include "term/table.h"

namespace quillmar::commands {

namespace {

std::string formatTracepointTransaction(const TracepointTransaction& transaction) {
    // E.g. identifier "POST /cart" with name "Cart" gives "POST /cart (Cart)"; an empty name, or
    // one equal to the identifier, gives the identifier alone.
    if (transaction.Name.empty() || transaction.Name == transaction.Identifier) return transaction.Identifier;
    return transaction.Identifier + " (" + transaction.Name + ")";
}


// Appends " ms" to formatProjectRequestCount's text for the number.
std::string formatMilliseconds(int64_t ms) { return formatProjectRequestCount(ms) + " ms"; }

// A tracepoint without a creation time would otherwise read "a long while ago".
std::string formatCreatedPhrase(const UtcTime& createdAt) {
    return createdAt.isZero() ? "n/a" : formatRelativeTime(createdAt);
}

}  // namespace

CommandWords tracepointShowWords(const std::string& project, int64_t id) {
    // E.g. project "shop" and ID 12 give the five words quillmar, tracepoint, show, shop, 12.
    return {"quillmar", "tracepoint", "show", project, std::to_string(id)};
}

std::string tracepointShowCommand(const std::string& project, int64_t id) {
    return formatCommandLine(tracepointShowWords(project, id));
}

// Parameters come as project, service, environment, but the flags are pushed environment first, so
// callers must pass service before environment. An empty value drops its flag, while the page flag
// is always added; e.g. ("shop", "", "prod", 3) gives quillmar tracepoint list shop
// --environment=prod --page=3.
CommandWords tracepointListWords(const std::string& project, const std::string& service,
                                 const std::string& environment, int64_t page) {
    CommandWords words{"quillmar", "tracepoint", "list", project};
    if (!environment.empty()) words.push_back("--environment=" + environment);
    if (!service.empty()) words.push_back("--service=" + service);
    words.push_back("--page=" + std::to_string(page));
    return words;
}


std::optional<CommandWords> tracepointNextPageWords(const TracepointList& list) {
    const TracepointPagination& pagination = list.Pagination;
    // Page 2 of 3 yields words for page 3; page 3 of 3, any page past TotalPages, or TotalPages 0
    // yields none.
    if (pagination.Page >= pagination.TotalPages) return std::nullopt;
    return tracepointListWords(list.Project, list.Service, list.Environment, pagination.Page + 1);
}

std::string formatTracepointTime(const UtcTime& time) {
    if (time.isZero()) return "n/a";
    return formatUtc(time, "%Y-%m-%d %H:%M:%S") + " UTC (" + formatRelativeTime(time) + ")";
}

std::string formatTracepointBool(bool value) { return value ? "yes" : "no"; }

void renderTracepointList(Output& out, const TracepointList& list) {
    printCommandTitle(out, "Quillmar Tracepoints");
    renderIssueFields(out, "", {{"Project", list.Project}, {"Environment", list.Environment}, {"Service", list.Service}});
    const TracepointPagination& pagination = list.Pagination;
    // The count is TotalItems for the whole result, not the rows on this page.
    printCommandSectionTitle(out, fmt::format("TRACEPOINTS ({})", pagination.TotalItems));
    if (!list.Tracepoints.empty()) {
        renderTracepointTable(out, list.Tracepoints);
        // front() is reached only inside this non-empty branch.
        out.dimLine("Inspect a tracepoint: " + tracepointShowCommand(list.Project, list.Tracepoints.front().ID));
    } else {
        out.dimLine("No tracepoints on this page.");
    }
    out.dimLine(fmt::format("Page {} of {} \u00b7 {} tracepoints", pagination.Page, pagination.TotalPages,
                             formatProjectRequestCount(pagination.TotalItems)));
    // Printed only while Page is below TotalPages.
    if (auto next = tracepointNextPageWords(list)) out.dimLine("Next page: " + formatCommandLine(*next));
    if (!list.URL.empty()) out.dimLine("Tracepoint screen: " + terminalURL(list.URL));
    out.line("");
}

void renderTracepointTable(Output& out, const wire::List<Tracepoint>& tracepoints) {
    auto table = newServiceTable(
        {Align::Right, Align::Left, Align::Left, Align::Left, Align::Left, Align::Right, Align::Left});
    table.setHeaders({"ID", "Created", "Status", "Type", "Transaction", "Traces", "Aggregated Trace"});
    for (const Tracepoint& tracepoint : tracepoints) {
        // Each row fills the seven columns in header order; an empty GeneratedBy or a missing
        // aggregated trace shows "-".
        table.appendRow({std::to_string(tracepoint.ID), formatCreatedPhrase(tracepoint.CreatedAt), tracepoint.Status,
                         tracepoint.GeneratedBy.empty() ? "-" : tracepoint.GeneratedBy,
                         tracepoint.Transaction.Identifier, std::to_string(tracepoint.Traces),
                         tracepoint.AggregatedTrace ? tracepoint.AggregatedTrace->ID : "-"});
    }
    table.render(out);
}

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
    // The aggregated-trace rows appear together or not at all; the URL row is further skipped when
    // that URL is empty.
    if (const auto& aggregated = tracepoint.AggregatedTrace) {
        fields.push_back({"Aggregated trace", aggregated->ID});
        fields.push_back({"Aggregate response time", formatMilliseconds(aggregated->ResponseTimeMs)});
        fields.push_back({"Inspect aggregated trace", formatTraceShowCommand(aggregated->ID)});
        if (!aggregated->URL.empty()) fields.push_back({"Aggregated trace URL", terminalURL(aggregated->URL)});
    }
    if (!tracepoint.URL.empty()) fields.push_back({"UI URL", terminalURL(tracepoint.URL)});
    renderIssueFields(out, "", fields);

    printCommandSectionTitle(out, fmt::format("RETAINED TRACES ({})", tracepoint.TraceList.size()));
    // The section title above is printed even when no traces were received.
    renderTracepointTraces(out, tracepoint.TraceList);
    if (!tracepoint.TracesURL.empty()) out.dimLine("All retained traces: " + terminalURL(tracepoint.TracesURL));
    out.line("");
}

void renderTracepointTraces(Output& out, const wire::List<TracepointTrace>& traces) {
    // Returning here before the table keeps traces.front() below from running on an empty list.
    if (traces.empty()) {
        out.dimLine("No traces remain within retention for this tracepoint.");
        return;
    }
    auto table = newServiceTable({Align::Left, Align::Left, Align::Right, Align::Left});
    table.setHeaders({"Callgraph", "Trace ID", "Response Time", "URL"});
    for (const TracepointTrace& trace : traces) {
        table.appendRow({formatTracepointBool(trace.HasCallgraph), trace.ID, formatMilliseconds(trace.ResponseTimeMs),
                         trace.RequestURL.empty() ? "n/a" : trace.RequestURL});
    }
    table.render(out);
    out.dimLine("Inspect a trace: " + formatTraceShowCommand(traces.front().ID));
}

}  // namespace quillmar::commands
