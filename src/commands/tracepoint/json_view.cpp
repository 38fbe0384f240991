/*
 * Writes the --json documents of the tracepoint list, show and create commands. Each writer emits
 * the record's fields and then appends "followUps" command lines built from the record. For the
 * list these are showing the first tracepoint and fetching the next page; for one tracepoint they
 * are opening its aggregated trace and its first retained trace.
 */
#include "commands/tracepoint/json_view.h"

#include <optional>
#include <vector>

#include "commands/tracepoint/views.h"

namespace quillmar::commands {

void writeTracepointListJson(JsonDocument& doc, const TracepointList& list) {
    const TracepointPagination& pagination = list.Pagination;
    doc.member("project", list.Project)
        .member("environment", list.Environment)
        .member("service", list.Service)
        .member("page", pagination.Page)
        .member("totalPages", pagination.TotalPages)
        .member("totalItems", pagination.TotalItems)
        .member("tracepoints", static_cast<const std::vector<Tracepoint>&>(list.Tracepoints));
    // The list's URL is written as text, or as null when there is none.
    doc.textOrNull("url", list.URL);

    std::vector<CommandWords> followUps;
    // The follow-up shows the first tracepoint of this page, and only when the page is not empty.
    if (!list.Tracepoints.empty()) followUps.push_back(tracepointShowWords(list.Project, list.Tracepoints.front().ID));
    if (auto next = tracepointNextPageWords(list)) followUps.push_back(*next);
    doc.commands("followUps", followUps);
}

void writeTracepointJson(JsonDocument& doc, const Tracepoint& tracepoint) {
    // A copy is made, so marking the trace list present never changes the caller's record.
    Tracepoint shown = tracepoint;
    shown.TraceList.setPresent();  // no retained traces is [], not null
    doc.member("project", shown.Project).fields(shown);

    std::vector<CommandWords> followUps;
    // The aggregated trace comes before the first retained trace, and each is added only when it
    // exists.
    if (shown.AggregatedTrace) followUps.push_back(traceShowWords(shown.AggregatedTrace->ID));
    if (!shown.TraceList.empty()) followUps.push_back(traceShowWords(shown.TraceList.front().ID));
    doc.commands("followUps", followUps);
}

void writeCreatedTracepointJson(JsonDocument& doc, const AddTraceBoostResponse& created, const std::string& summaryUrl,
                                const std::string& tracesUrl) {
    doc.fields(created).member("summaryUrl", summaryUrl).member("tracesUrl", tracesUrl);
}

}  // namespace quillmar::commands
