#include "commands/report/service_view.h"

#include <cstdio>
#include <fmt/format.h>
#include <set>

#include "commands/event/view.h"
#include "commands/incident/followups.h"
#include "commands/observation/followups.h"
#include "commands/report/format.h"
#include "commands/trace/summary.h"
#include "term/fields.h"
#include "term/formats.h"
#include "term/quote.h"
#include "term/style.h"
#include "term/table.h"

namespace quillmar::commands {

namespace {

void printLine(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
}

void printDimLine(const std::string& text) { printLine(terminalDim(text)); }

void renderServiceObservations(const ServiceReport& report) {
    printCommandSectionTitle("OBSERVATIONS");
    renderIssueFields("  ", {{"Errors", formatProjectRequestCount(report.ObservationCounts.Errors)},
                             {"Warnings", formatProjectRequestCount(report.ObservationCounts.Warnings)}});
    if (!report.ObservationsURL.empty()) printDimLine("Observation screen: " + terminalURL(report.ObservationsURL));
    printDimLine("Inspect observations: " + observationCommand(report.Project, report.Name, report.Environment));
}

void renderServiceIncidents(const ServiceReport& report) {
    printCommandSectionTitle("INCIDENTS");
    renderIssueFields("  ", {{"Open", formatProjectRequestCount(report.OpenIncidentCount)}});
    if (!report.IncidentsURL.empty()) printDimLine("Incident screen: " + terminalURL(report.IncidentsURL));
    printDimLine("Inspect incidents: " +
                 incidentListCommand(report.Project, report.Name, report.Environment, "open", 1));
}

void renderServiceEvents(const ServiceReport& report) {
    printCommandSectionTitle("RELEASES AND MARKERS");
    renderEventItems(report.Events);
    printDimLine("Inspect events: " + eventListCommand(report.Project, report.Name, report.Environment,
                                                       report.RangeMinutes, 1, report.RangeEnd));
}

void renderServiceTransactionSuggestions(const ServiceReport& report) {
    if (report.CriticalTransactions.empty()) return;
    printDimLine("Inspect critical transactions:");
    printDimLine("  quillmar transaction " + shellQuote(report.Project) + " <id>");
}

void renderServiceCriticalTransactions(const ServiceReport& report) {
    printCommandSectionTitle("CRITICAL TRANSACTIONS");
    if (report.CriticalTransactions.empty()) {
        printDimLine("No critical transactions recorded.");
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
    table.render();
    renderServiceTransactionSuggestions(report);
}

}  // namespace

void renderServicePerformance(int64_t requests, double failureRate, int64_t averageMs, int64_t percentile95pMs) {
    printCommandSectionTitle("PERFORMANCE");
    ServiceTable table = newServiceTable({Align::Right, Align::Right, Align::Right, Align::Right});
    table.setHeaders({"Requests", "Failure Rate", "Average", "95p"});
    table.appendRow({formatProjectRequestCount(requests), formatServicePercentage(failureRate),
                     formatMillisecondCell(requests, averageMs), formatMillisecondCell(requests, percentile95pMs)});
    table.render();
}

void renderServiceDownstream(const ServiceDownstreamMetrics& downstream) {
    printCommandSectionTitle("LAYER AVERAGES");
    if (downstream.empty()) {
        printLine("  " + terminalDim("No layer averages recorded."));
        return;
    }
    std::vector<IssueField> fields;
    for (const auto& [layer, metric] : downstream) fields.push_back({layerLabel(layer), formatLayerCell(metric.AverageMs)});
    renderIssueFields("  ", fields);
}

std::vector<std::string> serviceTimeSlotDownstreamLayers(const std::vector<ServiceTimeSlot>& timeSlots) {
    std::set<std::string> layers;
    for (const ServiceTimeSlot& slot : timeSlots)
        for (const auto& [layer, metric] : slot.Downstream) layers.insert(layer);
    return {layers.begin(), layers.end()};
}

void renderServiceTimeSlots(const std::vector<ServiceTimeSlot>& timeSlots) {
    printCommandSectionTitle(fmt::format("TIME SLOTS ({})", timeSlots.size()));
    if (timeSlots.empty()) {
        printDimLine("No time-slot data recorded.");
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
    table.render();
}

void renderServiceReport(const ServiceReport& report) {
    printCommandTitle("Quillmar Service: " + report.Name);
    printLine("Metrics cover the last " + formatProjectRange(report.RangeMinutes) + ".");
    printDimLine("Project: " + report.Project);
    printDimLine("Environment: " + report.Environment);
    renderServicePerformance(report.Requests, report.FailureRate, report.AverageMs, report.Percentile95pMs);
    renderServiceObservations(report);
    renderServiceIncidents(report);
    renderServiceEvents(report);
    renderServiceDownstream(report.Downstream);
    renderServiceTimeSlots(report.TimeSlots);
    renderServiceCriticalTransactions(report);
    printLine("");
}

}  // namespace quillmar::commands
