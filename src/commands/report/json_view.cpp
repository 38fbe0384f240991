/*
 * Writes the --json documents of the project, service and transaction reports, key by key, into
 * the wire::Writer of a JsonDocument. Local helpers emit the nested "total", "downstream",
 * "by_time" and "by_transactions" members, which the service and transaction writers share. Every
 * key must be followed by exactly one value, and each begin call must be matched by its end call,
 * so the helpers are called only between whole members. Each document ends with a "followUps" list
 * built from the same command builders the text views print.
 */
#include "commands/report/json_view.h"

#include "commands/issue/list_view.h"

#include "commands/event/view.h"
#include "commands/incident/follow_ups.h"
#include "commands/observation/follow_ups.h"
#include "commands/report/project_view.h"
#include "commands/report/service_view.h"
#include "commands/report/transaction_view.h"
#include "commands/tracepoint/views.h"

namespace quillmar::commands {

namespace {

// An array even when the list is empty or was never received.
template <class Range>
void writeArray(wire::Writer& writer, std::string_view key, const Range& items) {
    // The key is written even for an empty range, so readers always find an array, possibly [].
    writer.key(key);
    writer.beginArray();
    for (const auto& item : items) wire::writeValue(writer, item);
    writer.endArray();
}

// Layer key to {"average": ms}, keys in ascending order.
void writeDownstream(wire::Writer& writer, const ServiceDownstreamMetrics& downstream) {
    writer.key("downstream");
    writer.beginObject();
    // Each layer becomes its own object that holds only the average, e.g. "db": {"average": 12}.
    for (const auto& [layer, metric] : downstream) {
        writer.key(layer);
        writer.beginObject();
        writer.key("average");
        writer.integer(metric.AverageMs);
        writer.endObject();
    }
    writer.endObject();
}

// The PERFORMANCE section and the layer averages: the backend's "total".
void writeTotal(wire::Writer& writer, int64_t requests, double failureRate, int64_t averageMs,
                int64_t percentile95pMs, const ServiceDownstreamMetrics& downstream) {
    // The request count, failure rate, average and 95th percentile sit under the backend's key
    // names ("error_rate", "response_time"), and the layer averages are nested inside the same
    // object.
    writer.key("total");
    writer.beginObject();
    writer.key("requests");
    writer.integer(requests);
    writer.key("error_rate");
    writer.number(failureRate);
    writer.key("average");
    writer.integer(averageMs);
    writer.key("response_time");
    writer.integer(percentile95pMs);
    writeDownstream(writer, downstream);
    writer.endObject();
}

// Slot key to slot, in ascending key order as the view lists them.
void writeTimeSlots(wire::Writer& writer, const std::vector<ServiceTimeSlot>& timeSlots) {
    writer.key("by_time");
    writer.beginObject();
    for (const ServiceTimeSlot& slot : timeSlots) {
        // The slot's Time text is used as the object key, so the slots form an object rather than
        // an array.
        writer.key(slot.Time);
        writer.beginObject();
        writer.key("requests");
        writer.integer(slot.Requests);
        writer.key("failureRatePercent");
        writer.number(slot.FailureRate);
        writer.key("average");
        writer.integer(slot.AverageMs);
        writer.key("percentile_95p");
        writer.integer(slot.Percentile95pMs);
        writeDownstream(writer, slot.Downstream);
        writer.endObject();
    }
    writer.endObject();
}

// An array rather than an object, keeping the order of the view's table; "memory" carries the
// kilobyte figure as stored.
void writeCriticalTransactions(wire::Writer& writer, const std::vector<ServiceCriticalTransaction>& transactions) {
    writer.key("by_transactions");
    writer.beginArray();
    for (const ServiceCriticalTransaction& transaction : transactions) {
        writer.beginObject();
        writer.key("id");
        writer.integer(transaction.ID);
        writer.key("name");
        writer.string(transaction.Name);
        writer.key("requests");
        writer.integer(transaction.Requests);
        writer.key("response_time_average");
        writer.integer(transaction.AverageMs);
        writer.key("response_time_slowest");
        writer.integer(transaction.MaxMs);
        writer.key("memory");
        writer.integer(transaction.MemoryKB);
        writer.key("impact");
        writer.number(transaction.Impact);
        writer.endObject();
    }
    writer.endArray();
}

// The follow-ups of the service view, in the order it prints them.
std::vector<CommandWords> serviceFollowUps(const ServiceReport& report) {
    // The order is fixed: open observations, open incidents from page 1, one show command per
    // listed event, the next event page when there is one, the event list for the report's range,
    // and the transaction command only when the critical-transactions table has rows.
    std::vector<CommandWords> followUps;
    followUps.push_back(observationListWords(report.Project, report.Name, report.Environment));
    followUps.push_back(incidentListWords(report.Project, report.Name, report.Environment, "open", 1));
    const EventList& events = report.Events;
    for (const EventDetails& event : events.Events) followUps.push_back(eventShowWords(events.Project, event.ID));
    // A command is added only when eventNextPageWords yields one; otherwise the list goes straight
    // on to the event list command.
    if (auto next = eventNextPageWords(events)) followUps.push_back(*next);
    followUps.push_back(eventListWords(report.Project, report.Name, report.Environment, report.RangeMinutes, 1,
                                       report.RangeEnd));
    if (!report.CriticalTransactions.empty()) followUps.push_back(serviceTransactionWords(report.Project));
    return followUps;
}

}  // namespace

void writeProjectJson(JsonDocument& doc, const ProjectSummary& summary) {
    // A copy is modified, so the caller's summary keeps the order in which it was received.
    ProjectSummary shown = summary;
    const std::vector<ProjectMetric> services = sortedServices(summary);
    const std::vector<std::string> environments = sortedEnvironments(summary);
    shown.Services.assign(services.begin(), services.end());
    shown.Services.setPresent();
    shown.Environments.assign(environments.begin(), environments.end());
    shown.Environments.setPresent();
    doc.fields(shown);

    const ProjectFollowUps suggested = projectFollowUps(summary);
    std::vector<CommandWords> followUps;
    // Only the environment query and the service suggestion are offered, in that order; an empty
    // one, which the text view also leaves out, is skipped.
    for (const CommandWords* words : {&suggested.environmentQuery, &suggested.service})
        if (!words->empty()) followUps.push_back(*words);
    doc.commands("followUps", followUps);
}

void writeServiceJson(JsonDocument& doc, const ServiceReport& report) {
    // Members are written in the order below, and the raw writer is shared with the helpers so
    // their objects land between these members.
    wire::Writer& writer = doc.writer();
    doc.member("project", report.Project);
    doc.member("service", report.Name);
    doc.member("environment", report.Environment);
    doc.member("range_minutes", report.RangeMinutes);
    doc.member("end", report.RangeEnd);
    writeTotal(writer, report.Requests, report.FailureRate, report.AverageMs, report.Percentile95pMs,
               report.Downstream);
    writeTimeSlots(writer, report.TimeSlots);
    writeCriticalTransactions(writer, report.CriticalTransactions);

    // The error and warning counts of the open observations, as one nested object.
    writer.key("observations");
    writer.beginObject();
    writer.key("errors");
    writer.integer(report.ObservationCounts.Errors);
    writer.key("warnings");
    writer.integer(report.ObservationCounts.Warnings);
    writer.endObject();
    writeTextOrNull(writer, "observationsUrl", report.ObservationsURL);
    doc.member("openIncidents", report.OpenIncidentCount);
    writeTextOrNull(writer, "incidentsUrl", report.IncidentsURL);
    // Only the events themselves are written; further pages of the event list appear only through
    // the next-page follow-up.
    writeArray(writer, "events", report.Events.Events);
    doc.commands("followUps", serviceFollowUps(report));
}

void writeTransactionJson(JsonDocument& doc, const TransactionReport& report,
                          const std::vector<TransactionTrace>& traces, const std::vector<IssueSummary>& errors,
                          const wire::List<Tracepoint>& tracepoints) {
    wire::Writer& writer = doc.writer();
    doc.member("project", report.Project);
    doc.member("id", report.ID);
    doc.member("name", report.Name);
    doc.member("identifier", report.Identifier);
    doc.member("service", report.Service);
    doc.member("environment", report.Environment);
    doc.member("range_minutes", report.RangeMinutes);
    writeTotal(writer, report.Requests, report.FailureRate, report.AverageMs, report.Percentile95pMs,
               report.Downstream);
    writeTimeSlots(writer, report.TimeSlots);

    // Only the errors picked by latestTransactionErrors are written, each in the issue-summary
    // shape of writeIssueSummaryJson.
    writer.key("errors");
    writer.beginArray();
    for (const IssueSummary& issue : latestTransactionErrors(errors)) writeIssueSummaryJson(writer, issue);
    writer.endArray();
    writeArray(writer, "tracepoints", tracepoints);
    writeArray(writer, "traces", traces);

    // The error list command is always offered; the tracepoint and trace commands point at the
    // first entry and are added only when their list is non-empty, which also guards front().
    std::vector<CommandWords> followUps{transactionErrorListWords(report.Project, report.ID)};
    if (!tracepoints.empty()) followUps.push_back(tracepointShowWords(report.Project, tracepoints.front().ID));
    if (!traces.empty()) followUps.push_back(traceShowWords(traces.front().ID));
    doc.commands("followUps", followUps);
}

}  // namespace quillmar::commands
