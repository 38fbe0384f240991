/*
 * Renders an event's before/after comparison as terminal text and derives the rounded change
 * figures used for JSON. renderEventComparison checks availability, prints both windows and a
 * metric table, then hands over to renderEventAnalysis. That function prints the sections in a
 * fixed order: related services, degraded and improved transactions, downstream layers, errors,
 * slow SQL and releases. Each section prints nothing, not even its title, when its list is empty.
 * eventComparisonChangesJson dereferences Before and After without checking, so callers must
 * confirm eventComparisonAvailable first.
 */
#include "commands/event/comparison_view.h"

#include <string>
#include <utility>
#include <vector>

#include "commands/event/numbers.h"
#include "wire/encode.h"
#include "term/fields.h"
#include "term/style.h"
#include "term/table.h"

namespace quillmar::commands {

namespace {

// Joins start and end with an en dash and labels them UTC; the two strings are shown exactly as
// they arrive.
std::string formatWindow(const EventComparisonSummary& window) {
    return window.Start + " \u2013 " + window.End + " UTC";
}

std::string milliseconds(double value) { return formatEventMetric(value) + " ms"; }

// An absent value prints n/a instead of a number or a zero.
std::string optionalMilliseconds(const std::optional<double>& value) {
    return value ? milliseconds(*value) : "n/a";
}

std::string optionalChange(const std::optional<double>& value) {
    return value ? formatEventChange(*value, "%") : "n/a";
}

void renderEventAnalysisItem(Output& out, const std::string& title, const std::vector<IssueField>& fields) {
    out.line(terminalBold(title));
    renderIssueFields(out, "  ", fields);
}

// Four columns, with the metric name left-aligned and the figures right-aligned; the headers are
// kept as written. The first four rows show the relative change from before to after. Failure rate
// instead shows the plain difference in percentage points: 2% before and 3.5% after gives a change
// of 1.5 pp.
void renderMetricTable(Output& out, const EventComparisonSummary& before, const EventComparisonSummary& after) {
    ServiceTable table = newServiceTable({Align::Left, Align::Right, Align::Right, Align::Right});
    table.disableHeaderTransform();
    table.setHeaders({"METRIC", "BEFORE", "AFTER", "CHANGE"});
    auto relativeRow = [&](const char* metric, double b, double a, const char* unit) {
        table.appendRow({metric, formatEventMetric(b) + unit, formatEventMetric(a) + unit,
                         formatEventRelativeChange(b, a)});
    };
    relativeRow("95th percentile", before.Percentile95pMs, after.Percentile95pMs, " ms");
    relativeRow("Average response", before.AverageMs, after.AverageMs, " ms");
    relativeRow("Average PHP time", before.PHPMs, after.PHPMs, " ms");
    relativeRow("Requests/min", before.RequestsPerMinute, after.RequestsPerMinute, "");
    table.appendRow({"Failure rate", formatEventMetric(before.FailureRate) + "%",
                     formatEventMetric(after.FailureRate) + "%",
                     formatEventChange(after.FailureRate - before.FailureRate, " pp")});
    table.render(out);
}

void renderRelatedServices(Output& out, const wire::Map<EventServiceComparison>& services) {
    if (services.empty()) return;
    printCommandSectionTitle(out, "RELATED SERVICES");
    // Response, request and memory changes are multiplied by 100 for display, so a value of 0.12
    // shows as 12%. The errors change is not scaled and is shown in percentage points.
    for (const auto& [name, change] : services) {
        renderEventAnalysisItem(out, name, {{"95th percentile change", formatEventChange(change.ResponseTimeChange * 100, "%")},
                                       {"Requests change", formatEventChange(change.RequestsChange * 100, "%")},
                                       {"Failure-rate change", formatEventChange(change.ErrorsChange, " pp")},
                                       {"Memory change", formatEventChange(change.MemoryChange * 100, "%")}});
    }
}

void renderEventTransactions(Output& out, const char* title, const wire::List<EventTransactionComparison>& transactions) {
    if (transactions.empty()) return;
    printCommandSectionTitle(out, title);
    for (const auto& t : transactions) {
        // A new transaction has nothing to compare against, so its two change fields read "new
        // transaction", while the before value is still printed.
        std::vector<IssueField> fields{
            {"Transaction ID", std::to_string(t.ID)},
            {"Identifier", t.Identifier.empty() ? "n/a" : t.Identifier},
            {"95th percentile before", milliseconds(t.PreviousWorstResponse)},
            {"95th percentile after", milliseconds(t.WorstResponse)},
            {"95th percentile change", t.New ? "new transaction" : formatEventChange(t.WorstResponseChange, "%")},
            {"Average response after", milliseconds(t.AverageResponse)},
            {"Average response change", t.New ? "new transaction" : formatEventChange(t.AverageResponseChange, "%")},
            {"Requests after", formatEventMetric(t.Requests)},
            {"Impact after", formatEventMetric(t.Impact) + "%"},
        };
        // Requests per minute is optional and is listed only when present.
        if (t.RequestsPerMinute) fields.push_back({"Requests/min after", formatEventMetric(*t.RequestsPerMinute)});
        renderEventAnalysisItem(out, t.Name, fields);
    }
}

void renderDownstreamLayers(Output& out, const wire::List<EventDownstreamComparison>& layers) {
    if (layers.empty()) return;
    printCommandSectionTitle(out, "DOWNSTREAM LAYERS");
    for (const auto& layer : layers) {
        renderEventAnalysisItem(out, layer.Type, {{"Before", milliseconds(layer.PreviousValue)},
                                             {"After", milliseconds(layer.CurrentValue)},
                                             {"Change", formatEventRelativeChange(layer.PreviousValue, layer.CurrentValue)},
                                             {"Layer impact", formatEventMetric(layer.ImpactPercent) + "%"}});
    }
}

// Shared by the error and slow-SQL sections; an absent occurrence change prints n/a.
std::vector<IssueField> eventErrorFields(const EventErrorComparison& error) {
    return {{"Error ID", error.ErrorID},
            {"Type", error.Type},
            {"Occurrences after", formatEventMetric(error.Occurrences)},
            {"Occurrence change", optionalChange(error.OccurrenceChange)}};
}

void renderErrors(Output& out, const wire::List<EventErrorComparison>& errors) {
    if (errors.empty()) return;
    printCommandSectionTitle(out, "ERRORS AFTER EVENT");
    for (const auto& error : errors) renderEventAnalysisItem(out, error.Source, eventErrorFields(error));
}

void renderSlowSQL(Output& out, const wire::List<EventSlowSQLComparison>& statements) {
    if (statements.empty()) return;
    printCommandSectionTitle(out, "SLOW SQL AFTER EVENT");
    for (const auto& sql : statements) {
        // The slow-SQL entry is passed where an EventErrorComparison is taken, so it starts with
        // the same four error fields before its duration fields are added.
        std::vector<IssueField> fields = eventErrorFields(sql);
        fields.push_back({"Duration before", optionalMilliseconds(sql.PreviousDuration)});
        fields.push_back({"Duration after", optionalMilliseconds(sql.Duration)});
        fields.push_back({"Duration change", optionalChange(sql.DurationChange)});
        renderEventAnalysisItem(out, sql.Source, fields);
    }
}

void renderReleases(Output& out, const EventComparison& comparison) {
    // A count of zero or below skips the whole section, title included.
    if (comparison.ReleaseCount <= 0) return;
    printCommandSectionTitle(out, "RELEASES IN AFTER WINDOW");
    renderIssueFields(out, "", {{"Releases", std::to_string(comparison.ReleaseCount)},
                           {"Newest release", comparison.NewestRelease.empty() ? "n/a" : comparison.NewestRelease}});
}

}  // namespace

// A comparison is unavailable when it is absent, when its status is "unavailable", or when either
// window is missing; a "pending" status still counts as available.
bool eventComparisonAvailable(const std::optional<EventComparison>& comparison) {
    return comparison && comparison->Status != "unavailable" && comparison->Before && comparison->After;
}

void renderEventComparison(Output& out, const std::optional<EventComparison>& comparison) {
    printCommandSectionTitle(out, "BEFORE / AFTER COMPARISON");
    if (!eventComparisonAvailable(comparison)) {
        out.line(terminalDim("Comparison data is unavailable."));
        return;
    }
    // Pending data is still shown in full, only flagged as preliminary.
    if (comparison->Status == "pending")
        out.line("The after window is still collecting data; this comparison is preliminary.");
    renderIssueFields(out, "", {{"Before", formatWindow(*comparison->Before)}, {"After", formatWindow(*comparison->After)}});
    renderMetricTable(out, *comparison->Before, *comparison->After);
    out.line(terminalDim("Changes are relative to before; failure-rate changes use percentage points (pp)."));
    renderEventAnalysis(out, *comparison);
}

// Prints the analysis sections without the heading, the windows or the metric table, so it can
// also be used on its own.
void renderEventAnalysis(Output& out, const EventComparison& comparison) {
    renderRelatedServices(out, comparison.RelatedServices);
    renderEventTransactions(out, "DEGRADED TRANSACTIONS", comparison.DegradedTransactions);
    renderEventTransactions(out, "IMPROVED TRANSACTIONS", comparison.ImprovedTransactions);
    renderDownstreamLayers(out, comparison.DownstreamLayers);
    renderErrors(out, comparison.Errors);
    renderSlowSQL(out, comparison.SlowSQL);
    renderReleases(out, comparison);
}

namespace {

// Rounded like the text, so that the subtraction's noise (31.000000000000007) stays out.
std::optional<double> roundedChange(std::optional<double> change) {
    // An absent change stays absent rather than becoming zero.
    if (!change) return change;
    return roundEventFigure(*change);
}

}  // namespace

// Each relative change goes through roundedChange, so it is rounded the same way as the text and
// stays absent whenever eventRelativeChange gives no value.
EventComparisonChangesJson eventComparisonChangesJson(const EventComparison& comparison) {
    const EventComparisonSummary& before = *comparison.Before;
    const EventComparisonSummary& after = *comparison.After;
    EventComparisonChangesJson changes;
    changes.p95ChangePercent = roundedChange(eventRelativeChange(before.Percentile95pMs, after.Percentile95pMs));
    changes.averageResponseChangePercent = roundedChange(eventRelativeChange(before.AverageMs, after.AverageMs));
    changes.phpChangePercent = roundedChange(eventRelativeChange(before.PHPMs, after.PHPMs));
    changes.requestsPerMinuteChangePercent =
        roundedChange(eventRelativeChange(before.RequestsPerMinute, after.RequestsPerMinute));
    // The subtraction always produces a value, so the optional returned here is never empty and is
    // unwrapped directly.
    changes.failureRateChangePp = *roundedChange(after.FailureRate - before.FailureRate);
    // Adds one entry per downstream layer, in list order, pairing its type with its rounded
    // relative change.
    for (const EventDownstreamComparison& layer : comparison.DownstreamLayers)
        changes.downstreamLayers.push_back(
            {layer.Type, roundedChange(eventRelativeChange(layer.PreviousValue, layer.CurrentValue))});
    return changes;
}

}  // namespace quillmar::commands
