/*
 * Renders the service report as text and builds its --json document. The text view prints its
 * sections in a fixed order: performance, observations, incidents, events, layer averages, time
 * slots and critical transactions. The transaction report also uses the performance, layer and
 * time-slot renderers. The JSON writer emits the records as received from the backend rather than
 * the rounded figures of the text, and adds only the derived failure rate of each time slot.
 */
#include "commands/report/service_view.h"

#include <fmt/format.h>
#include <set>

#include "backend/performance.h"
#include "commands/event/follow_ups.h"
#include "commands/event/list_view.h"
#include "commands/incident/follow_ups.h"
#include "commands/observation/follow_ups.h"
#include "commands/report/follow_ups.h"
#include "commands/report/format.h"
#include "commands/trace/summary.h"
#include "term/fields.h"
#include "term/formats.h"
#include "term/style.h"
#include "term/table.h"

namespace quillmar::commands {

namespace {

void renderServiceObservations(Output& out, const ServiceReport& report) {
    printCommandSectionTitle(out, "OBSERVATIONS");
    renderIssueFields(out, "  ", {{"Errors", formatProjectRequestCount(report.ObservationCounts.Errors)},
                             {"Warnings", formatProjectRequestCount(report.ObservationCounts.Warnings)}});
    // The screen link is printed only when the backend gave a URL; the command hint is always
    // printed.
    if (!report.ObservationsURL.empty()) out.dimLine("Observation screen: " + terminalURL(report.ObservationsURL));
    out.dimLine("Inspect observations: " + observationCommand(report.Project, report.Name, report.Environment));
}

void renderServiceIncidents(Output& out, const ServiceReport& report) {
    printCommandSectionTitle(out, "INCIDENTS");
    renderIssueFields(out, "  ", {{"Open", formatProjectRequestCount(report.OpenIncidentCount)}});
    if (!report.IncidentsURL.empty()) out.dimLine("Incident screen: " + terminalURL(report.IncidentsURL));
    // The hint points at the first page of open incidents, the same query the count came from.
    out.dimLine("Inspect incidents: " +
                 incidentListCommand(report.Project, report.Name, report.Environment, "open", 1));
}

void renderServiceEvents(Output& out, const ServiceReport& report) {
    printCommandSectionTitle(out, "RELEASES AND MARKERS");
    renderEventItems(out, report.Events);
    out.dimLine("Inspect events: " + eventListCommand(report.Project, report.Name, report.Environment,
                                                       report.RangeMinutes, 1, report.RangeEnd));
}

void renderServiceTransactionSuggestions(Output& out, const ServiceReport& report) {
    // The placeholder hint is shown only beneath a table that has rows.
    if (report.CriticalTransactions.empty()) return;
    out.dimLine("Inspect critical transactions:");
    out.dimLine("  " + formatPlaceholderCommandLine(serviceTransactionWords(report.Project)));
}

void renderServiceCriticalTransactions(Output& out, const ServiceReport& report) {
    printCommandSectionTitle(out, "CRITICAL TRANSACTIONS");
    // An empty list prints a dim note instead of a table with only headers.
    if (report.CriticalTransactions.empty()) {
        out.dimLine("No critical transactions recorded.");
        return;
    }
    ServiceTable table = newServiceTable(
        {Align::Right, Align::Left, Align::Right, Align::Right, Align::Right, Align::Right, Align::Right});
    table.setHeaders({"ID", "Name", "Requests", "Average", "Slowest", "Memory", "Impact"});
    for (const ServiceCriticalTransaction& transaction : report.CriticalTransactions) {
        // Average and Slowest take the row's request count, so a transaction without requests
        // shows "n/a" in both cells; Impact is formatted like a failure rate, e.g. 12.345 becomes
        // "12.3%".
        table.appendRow({std::to_string(transaction.ID), transaction.Name,
                         formatProjectRequestCount(transaction.Requests),
                         formatMillisecondCell(transaction.Requests, transaction.AverageMs),
                         formatMillisecondCell(transaction.Requests, transaction.MaxMs),
                         formatServiceMemory(transaction.MemoryKB), formatServicePercentage(transaction.Impact)});
    }
    table.render(out);
    renderServiceTransactionSuggestions(out, report);
}

// A plain struct, so the two counts encode as {"errors": n, "warnings": n} through the wireFields
// tuple below.
struct ObservationCountsJson {
    int64_t errors = 0;
    int64_t warnings = 0;
};

inline auto wireFields(const ObservationCountsJson*) {
    return std::tuple{wire::field("errors", &ObservationCountsJson::errors),
                      wire::field("warnings", &ObservationCountsJson::warnings)};
}

}  // namespace

void renderServicePerformance(Output& out, int64_t requests, double failureRate, int64_t averageMs, int64_t percentile95pMs) {
    printCommandSectionTitle(out, "PERFORMANCE");
    ServiceTable table = newServiceTable({Align::Right, Align::Right, Align::Right, Align::Right});
    table.setHeaders({"Requests", "Failure Rate", "Average", "95p"});
    // With zero requests the average and 95p cells read "n/a", while the count and the failure
    // rate are still printed.
    table.appendRow({formatProjectRequestCount(requests), formatServicePercentage(failureRate),
                     formatMillisecondCell(requests, averageMs), formatMillisecondCell(requests, percentile95pMs)});
    table.render(out);
}

void renderServiceDownstream(Output& out, const ServiceDownstreamMetrics& downstream) {
    printCommandSectionTitle(out, "LAYER AVERAGES");
    // An empty map prints a dim note in place of the field list.
    if (downstream.empty()) {
        out.line("  " + terminalDim("No layer averages recorded."));
        return;
    }
    std::vector<IssueField> fields;
    // Each layer key is shown through layerLabel, and averages of one millisecond or less read "≤1
    // ms".
    for (const auto& [layer, metric] : downstream) fields.push_back({layerLabel(layer), formatLayerCell(metric.AverageMs)});
    renderIssueFields(out, "  ", fields);
}

std::vector<std::string> serviceTimeSlotDownstreamLayers(const std::vector<ServiceTimeSlot>& timeSlots) {
    // A set removes duplicates and sorts the keys: slots with layers {db, cache} and {db, http}
    // give cache, db, http.
    std::set<std::string> layers;
    for (const ServiceTimeSlot& slot : timeSlots)
        for (const auto& [layer, metric] : slot.Downstream) layers.insert(layer);
    return {layers.begin(), layers.end()};
}

void renderServiceTimeSlots(Output& out, const std::vector<ServiceTimeSlot>& timeSlots) {
    // The count appears in the title even when it is zero.
    printCommandSectionTitle(out, fmt::format("TIME SLOTS ({})", timeSlots.size()));
    if (timeSlots.empty()) {
        out.dimLine("No time-slot data recorded.");
        return;
    }
    const std::vector<std::string> layers = serviceTimeSlotDownstreamLayers(timeSlots);
    // The five fixed columns come first, and each layer found in any slot adds one right-aligned
    // column, so every row needs the same number of cells.
    std::vector<Align> alignments{Align::Left, Align::Right, Align::Right, Align::Right, Align::Right};
    std::vector<std::string> headers{"Time", "Requests", "Failure Rate", "Average", "95p"};
    for (const std::string& layer : layers) {
        alignments.push_back(Align::Right);
        headers.push_back(layerLabel(layer));
    }
    ServiceTable table = newServiceTable(alignments);
    table.setHeaders(headers);
    for (const ServiceTimeSlot& slot : timeSlots) {
        std::vector<std::string> row{slot.Time, formatProjectRequestCount(slot.Requests),
                                     formatServicePercentage(slot.FailureRate),
                                     formatMillisecondCell(slot.Requests, slot.AverageMs),
                                     formatMillisecondCell(slot.Requests, slot.Percentile95pMs)};
        for (const std::string& layer : layers) {
            auto found = slot.Downstream.find(layer);
            // A layer the slot did not report shows "-", which keeps the row as wide as the
            // header.
            row.push_back(found == slot.Downstream.end() ? "-" : formatLayerCell(found->second.AverageMs));
        }
        table.appendRow(std::move(row));
    }
    table.render(out);
}

void renderServiceReport(Output& out, const ServiceReport& report) {
    printCommandTitle(out, "Quillmar Service: " + report.Name);
    out.line("Metrics cover the last " + formatProjectRange(report.RangeMinutes) + ".");
    out.dimLine("Project: " + report.Project);
    out.dimLine("Environment: " + report.Environment);
    renderServicePerformance(out, report.Requests, report.FailureRate, report.AverageMs, report.Percentile95pMs);
    renderServiceObservations(out, report);
    renderServiceIncidents(out, report);
    renderServiceEvents(out, report);
    renderServiceDownstream(out, report.Downstream);
    renderServiceTimeSlots(out, report.TimeSlots);
    renderServiceCriticalTransactions(out, report);
    out.line("");
}

cli::ViewPtr serviceReportView(ServiceReport report) {
    return cli::makeView(std::move(report), renderServiceReport, writeServiceReportJson);
}

void wireEncode(wire::Writer& writer, const ServiceTimeSlotJson& shown) {
    writer.beginObject();
    // The slot's own fields and the derived percentage share one object, so this call must stay
    // between beginObject and endObject.
    wire::writeFields(writer, shown.slot);
    writer.key("failureRatePercent");
    writer.number(shown.failureRatePercent);
    writer.endObject();
}

wire::Json wireSchema(const ServiceTimeSlotJson*) {
    // Extends the received slot's schema with the one extra key the encoder writes, and marks it
    // required because wireEncode always writes it.
    wire::Json schema = wire::schemaOf<performanceTimeSlot>();
    schema["properties"]["failureRatePercent"] = wire::schemaOf<double>();
    schema["required"].push_back("failureRatePercent");
    return schema;
}

wire::KeyedList<ServiceTimeSlotJson> serviceTimeSlotsJson(const performanceTimeSlots& timeSlots) {
    wire::KeyedList<ServiceTimeSlotJson> slots;
    // Each failure rate is derived from the slot's request and error counts by
    // timeSlotFailureRate, and the slots keep the order in which Slots yields them.
    for (const auto& [time, slot] : timeSlots.Slots)
        slots.emplace_back(time, ServiceTimeSlotJson{slot, timeSlotFailureRate(slot.Requests, slot.Errors)});
    return slots;
}

void writeServiceReportJson(JsonDocument& doc, const ServiceReport& report) {
    // Members are chained in this order. "total", "by_time" and "by_transactions" come from the
    // records as received, not from the view's rounded fields. The casts hand the transaction and
    // event lists to member as the plain vectors they are built on. The follow-ups are the list
    // that serviceFollowUps builds.
    doc.member("project", report.Project)
        .member("service", report.Name)
        .member("environment", report.Environment)
        .member("range_minutes", report.RangeMinutes)
        .deliveredTime("end", report.RangeEnd)
        .member("total", report.Received.Total)
        .member("by_time", serviceTimeSlotsJson(report.Received.TimeSlots))
        .member("by_transactions",
                static_cast<const std::vector<performanceCriticalTransaction>&>(report.ReceivedTransactions))
        .member("observations",
                ObservationCountsJson{report.ObservationCounts.Errors, report.ObservationCounts.Warnings})
        .textOrNull("observationsUrl", report.ObservationsURL)
        .member("openIncidents", report.OpenIncidentCount)
        .textOrNull("incidentsUrl", report.IncidentsURL)
        .member("events", static_cast<const std::vector<EventDetails>&>(report.Events.Events))
        .commands("followUps", serviceFollowUps(report));
}

}  // namespace quillmar::commands
