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
    if (!report.ObservationsURL.empty()) out.dimLine("Observation screen: " + terminalURL(report.ObservationsURL));
    out.dimLine("Inspect observations: " + observationCommand(report.Project, report.Name, report.Environment));
}

void renderServiceIncidents(Output& out, const ServiceReport& report) {
    printCommandSectionTitle(out, "INCIDENTS");
    renderIssueFields(out, "  ", {{"Open", formatProjectRequestCount(report.OpenIncidentCount)}});
    if (!report.IncidentsURL.empty()) out.dimLine("Incident screen: " + terminalURL(report.IncidentsURL));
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
    if (report.CriticalTransactions.empty()) return;
    out.dimLine("Inspect critical transactions:");
    out.dimLine("  " + formatPlaceholderCommandLine(serviceTransactionWords(report.Project)));
}

void renderServiceCriticalTransactions(Output& out, const ServiceReport& report) {
    printCommandSectionTitle(out, "CRITICAL TRANSACTIONS");
    if (report.CriticalTransactions.empty()) {
        out.dimLine("No critical transactions recorded.");
        return;
    }
    ServiceTable table = newServiceTable(
        {Align::Right, Align::Left, Align::Right, Align::Right, Align::Right, Align::Right, Align::Right});
    table.setHeaders({"ID", "Name", "Requests", "Average", "Slowest", "Memory", "Impact"});
    for (const ServiceCriticalTransaction& transaction : report.CriticalTransactions) {
        table.appendRow({std::to_string(transaction.ID), transaction.Name,
                         formatProjectRequestCount(transaction.Requests),
                         formatMillisecondCell(transaction.Requests, transaction.AverageMs),
                         formatMillisecondCell(transaction.Requests, transaction.MaxMs),
                         formatServiceMemory(transaction.MemoryKB), formatServicePercentage(transaction.Impact)});
    }
    table.render(out);
    renderServiceTransactionSuggestions(out, report);
}

// Layer key to {"average": ms as received}, keys in ascending order.
void writeDownstream(wire::Writer& writer, const performanceDownstreamMetrics& downstream) {
    writer.key("downstream");
    writer.beginObject();
    for (const auto& [layer, metric] : downstream.Layers) {
        writer.key(layer);
        writer.beginObject();
        writer.key("average");
        writer.number(metric.Average);
        writer.endObject();
    }
    writer.endObject();
}

void writeCriticalTransactions(wire::Writer& writer,
                               const wire::List<performanceCriticalTransaction>& transactions) {
    writer.key("by_transactions");
    writer.beginArray();
    for (const performanceCriticalTransaction& transaction : transactions) {
        writer.beginObject();
        writer.key("id");
        writer.integer(transaction.ID);
        writer.key("name");
        writer.string(transaction.Name);
        writer.key("requests");
        writer.integer(transaction.Requests);
        writer.key("response_time_average");
        writer.number(transaction.AverageMs);
        writer.key("response_time_slowest");
        writer.number(transaction.MaxMs);
        writer.key("memory");
        writer.integer(transaction.MemoryKB);
        writer.key("impact");
        writer.number(transaction.Impact);
        writer.endObject();
    }
    writer.endArray();
}

}  // namespace

void renderServicePerformance(Output& out, int64_t requests, double failureRate, int64_t averageMs, int64_t percentile95pMs) {
    printCommandSectionTitle(out, "PERFORMANCE");
    ServiceTable table = newServiceTable({Align::Right, Align::Right, Align::Right, Align::Right});
    table.setHeaders({"Requests", "Failure Rate", "Average", "95p"});
    table.appendRow({formatProjectRequestCount(requests), formatServicePercentage(failureRate),
                     formatMillisecondCell(requests, averageMs), formatMillisecondCell(requests, percentile95pMs)});
    table.render(out);
}

void renderServiceDownstream(Output& out, const ServiceDownstreamMetrics& downstream) {
    printCommandSectionTitle(out, "LAYER AVERAGES");
    if (downstream.empty()) {
        out.line("  " + terminalDim("No layer averages recorded."));
        return;
    }
    std::vector<IssueField> fields;
    for (const auto& [layer, metric] : downstream) fields.push_back({layerLabel(layer), formatLayerCell(metric.AverageMs)});
    renderIssueFields(out, "  ", fields);
}

std::vector<std::string> serviceTimeSlotDownstreamLayers(const std::vector<ServiceTimeSlot>& timeSlots) {
    std::set<std::string> layers;
    for (const ServiceTimeSlot& slot : timeSlots)
        for (const auto& [layer, metric] : slot.Downstream) layers.insert(layer);
    return {layers.begin(), layers.end()};
}

void renderServiceTimeSlots(Output& out, const std::vector<ServiceTimeSlot>& timeSlots) {
    printCommandSectionTitle(out, fmt::format("TIME SLOTS ({})", timeSlots.size()));
    if (timeSlots.empty()) {
        out.dimLine("No time-slot data recorded.");
        return;
    }
    const std::vector<std::string> layers = serviceTimeSlotDownstreamLayers(timeSlots);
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

void writeServicePerformanceJson(wire::Writer& writer, const performanceTotal& total) {
    writer.key("total");
    writer.beginObject();
    writer.key("requests");
    writer.integer(total.Requests);
    writer.key("error_rate");
    writer.number(total.FailureRate);
    writer.key("average");
    writer.number(total.AverageMs);
    writer.key("response_time");
    writer.number(total.Percentile95pMs);
    writeDownstream(writer, total.Downstream);
    writer.endObject();
}

void writeServiceTimeSlotsJson(wire::Writer& writer, const performanceTimeSlots& timeSlots) {
    writer.key("by_time");
    writer.beginObject();
    for (const auto& [time, slot] : timeSlots.Slots) {
        writer.key(time);
        writer.beginObject();
        writer.key("requests");
        writer.integer(slot.Requests);
        writer.key("errors");
        writer.integer(slot.Errors);
        writer.key("failureRatePercent");
        writer.number(timeSlotFailureRate(slot.Requests, slot.Errors));
        writer.key("average");
        writer.number(slot.AverageMs);
        writer.key("percentile_95p");
        writer.number(slot.Percentile95pMs);
        writeDownstream(writer, slot.Downstream);
        writer.endObject();
    }
    writer.endObject();
}

void writeServiceReportJson(JsonDocument& doc, const ServiceReport& report) {
    wire::Writer& writer = doc.writer();
    doc.member("project", report.Project);
    doc.member("service", report.Name);
    doc.member("environment", report.Environment);
    doc.member("range_minutes", report.RangeMinutes);
    doc.deliveredTime("end", report.RangeEnd);
    writeServicePerformanceJson(writer, report.Received.Total);
    writeServiceTimeSlotsJson(writer, report.Received.TimeSlots);
    writeCriticalTransactions(writer, report.ReceivedTransactions);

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
    doc.member("events", static_cast<const std::vector<EventDetails>&>(report.Events.Events));
    doc.commands("followUps", serviceFollowUps(report));
}

}  // namespace quillmar::commands
