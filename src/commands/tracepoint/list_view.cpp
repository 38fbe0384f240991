/*
 * Presents one page of tracepoints in two forms behind one view: tracepointListView pairs the list
 * with renderTracepointList for the terminal and writeTracepointListJson for JSON. The text form
 * prints the project, environment and service, a section counting all tracepoints, a table drawn
 * by renderTracepointTable, and dim hint lines for inspecting, paging and the web screen. Both
 * forms offer the same follow-up commands in the same order: show the first tracepoint on the
 * page, then the next page when tracepointNextPageWords finds one.
 */
#include "commands/tracepoint/list_view.h"

#include <fmt/format.h>

#include <vector>

#include "commands/command_line.h"
#include "commands/relative_time.h"
#include "commands/tracepoint/follow_ups.h"
#include "term/fields.h"
#include "term/formats.h"
#include "term/style.h"
#include "term/table.h"

namespace quillmar::commands {

namespace {

// A tracepoint without a creation time would otherwise read "a long while ago".
std::string formatTracepointCreatedPhrase(const UtcTime& createdAt) {
    return createdAt.isZero() ? "n/a" : formatRelativeTime(createdAt);
}

}  // namespace

cli::ViewPtr tracepointListView(TracepointList list) {
    return cli::makeView(std::move(list), renderTracepointList, writeTracepointListJson);
}

void renderTracepointList(Output& out, const TracepointList& list) {
    printCommandTitle(out, "Quillmar Tracepoints");
    renderIssueFields(out, "", {{"Project", list.Project}, {"Environment", list.Environment}, {"Service", list.Service}});
    const TracepointPagination& pagination = list.Pagination;
    // The count is TotalItems across the whole result, not the rows on this page; e.g. page 2 of 3
    // with 45 items in all still reads "TRACEPOINTS (45)".
    printCommandSectionTitle(out, fmt::format("TRACEPOINTS ({})", pagination.TotalItems));
    if (!list.Tracepoints.empty()) {
        renderTracepointTable(out, list.Tracepoints);
        // The hint names the first row's ID, and front() is reached only inside this non-empty
        // branch.
        out.dimLine("Inspect a tracepoint: " + tracepointShowCommand(list.Project, list.Tracepoints.front().ID));
    } else {
        out.dimLine("No tracepoints on this page.");
    }
    // The page line is printed even when the page holds no rows.
    out.dimLine(fmt::format("Page {} of {} \u00b7 {} tracepoints", pagination.Page, pagination.TotalPages,
                            formatProjectRequestCount(pagination.TotalItems)));
    // Printed only while Page is below TotalPages, which tracepointNextPageWords checks.
    if (auto next = tracepointNextPageWords(list)) out.dimLine("Next page: " + formatCommandLine(*next));
    if (!list.URL.empty()) out.dimLine("Tracepoint screen: " + terminalURL(list.URL));
    out.line("");
}

void renderTracepointTable(Output& out, const wire::List<Tracepoint>& tracepoints) {
    auto table = newServiceTable(
        {Align::Right, Align::Left, Align::Left, Align::Left, Align::Left, Align::Right, Align::Left});
    table.setHeaders({"ID", "Created", "Status", "Type", "Transaction", "Traces", "Aggregated Trace"});
    for (const Tracepoint& tracepoint : tracepoints) {
        // Each row fills the seven columns in header order; GeneratedBy goes under "Type", and an
        // empty GeneratedBy or a missing aggregated trace shows "-".
        table.appendRow({std::to_string(tracepoint.ID), formatTracepointCreatedPhrase(tracepoint.CreatedAt),
                         tracepoint.Status, tracepoint.GeneratedBy.empty() ? "-" : tracepoint.GeneratedBy,
                         tracepoint.Transaction.Identifier, std::to_string(tracepoint.Traces),
                         tracepoint.AggregatedTrace ? tracepoint.AggregatedTrace->ID : "-"});
    }
    table.render(out);
}

void writeTracepointListJson(JsonDocument& doc, const TracepointList& list) {
    const TracepointPagination& pagination = list.Pagination;
    doc.member("project", list.Project)
        .member("environment", list.Environment)
        .member("service", list.Service)
        .member("page", pagination.Page)
        .member("totalPages", pagination.TotalPages)
        .member("totalItems", pagination.TotalItems)
        .member("tracepoints", static_cast<const std::vector<Tracepoint>&>(list.Tracepoints));
    doc.textOrNull("url", list.URL);

    // Follow-ups keep the text view's order: inspect the first tracepoint, then the next page;
    // either may be absent, so an empty last page leaves the list empty.
    std::vector<CommandWords> followUps;
    if (!list.Tracepoints.empty()) followUps.push_back(tracepointShowWords(list.Project, list.Tracepoints.front().ID));
    if (auto next = tracepointNextPageWords(list)) followUps.push_back(*next);
    doc.commands("followUps", followUps);
}

}  // namespace quillmar::commands
