#include "commands/event/json_view.h"


#include <optional>
#include <vector>

#include "commands/event/comparison_view.h"
#include "commands/event/numbers.h"
#include "commands/event/view.h"
#include "util/decimal.h"

namespace quillmar::commands {

namespace {

// The end of the listed range: RFC 3339 when the backend echoed the minute
// form it was asked in, the text as echoed otherwise, null without one.
void writeRangeEnd(JsonDocument& doc, const std::string& rangeEnd) {
    if (rangeEnd.empty()) {
        doc.member("end", std::optional<std::string>());
    } else if (auto parsed = parseUtcMinutes(rangeEnd)) {
        doc.time("end", *parsed);
    } else {
        doc.member("end", rangeEnd);
    }
}

// Sections the view leaves out when the backend sent nothing are [] or {}.
EventDetails withEmptySectionsPresent(EventDetails event) {
    if (EventComparison* comparison = event.Comparison ? &*event.Comparison : nullptr) {
        comparison->RelatedServices.setPresent();
        comparison->ImprovedTransactions.setPresent();
        comparison->DegradedTransactions.setPresent();
        comparison->DownstreamLayers.setPresent();
        comparison->Errors.setPresent();
        comparison->SlowSQL.setPresent();
    }
    return event;
}

// The CHANGE column of the metric table and the downstream layers' changes:
// figures that exist only in the view. Null where the view shows "n/a".
// Rounded to a hundredth, so that the subtraction's noise (31.000000000000007) stays out.
std::optional<double> rounded(std::optional<double> value) {
    if (!value) return value;
    return roundHalfAwayFromZero(*value * 100) / 100;
}

void writeComparisonChanges(wire::Writer& writer, const EventComparison& comparison) {
    const EventComparisonSummary& before = *comparison.Before;
    const EventComparisonSummary& after = *comparison.After;
    writer.beginObject();
    const std::pair<const char*, std::optional<double>> relative[] = {
        {"p95ChangePercent", eventRelativeChange(before.Percentile95pMs, after.Percentile95pMs)},
        {"averageResponseChangePercent", eventRelativeChange(before.AverageMs, after.AverageMs)},
        {"phpChangePercent", eventRelativeChange(before.PHPMs, after.PHPMs)},
        {"requestsPerMinuteChangePercent", eventRelativeChange(before.RequestsPerMinute, after.RequestsPerMinute)},
    };
    for (const auto& [key, change] : relative) {
        writer.key(key);
        wire::writeValue(writer, rounded(change));
    }
    writer.key("failureRateChangePp");
    writer.number(*rounded(after.FailureRate - before.FailureRate));
    writer.key("downstreamLayers");
    writer.beginArray();
    for (const EventDownstreamComparison& layer : comparison.DownstreamLayers) {
        writer.beginObject();
        writer.key("type");
        writer.string(layer.Type);
        writer.key("changePercent");
        wire::writeValue(writer, rounded(eventRelativeChange(layer.PreviousValue, layer.CurrentValue)));
        writer.endObject();
    }
    writer.endArray();
    writer.endObject();
}

}  // namespace

void writeEventListJson(JsonDocument& doc, const EventList& list) {
    doc.member("project", list.Project)
        .member("environment", list.Environment)
        .member("service", list.Service)
        .member("minutes", list.RangeMinutes);
    writeRangeEnd(doc, list.RangeEnd);
    doc.member("page", list.Pagination.Page)
        .member("hasMore", list.Pagination.HasMore)
        .member("events", static_cast<const std::vector<EventDetails>&>(list.Events));

    std::vector<CommandWords> followUps;
    for (const EventDetails& event : list.Events) followUps.push_back(eventShowWords(list.Project, event.ID));
    if (auto next = eventNextPageWords(list)) followUps.push_back(*next);
    doc.commands("followUps", followUps);
}

void writeEventJson(JsonDocument& doc, const EventDetails& event) {
    doc.member("project", event.Project).fields(withEmptySectionsPresent(event));
    doc.writer().key("comparisonChanges");
    if (eventComparisonAvailable(event.Comparison)) {
        writeComparisonChanges(doc.writer(), *event.Comparison);
    } else {
        doc.writer().null();
    }
}

void writeCreatedEventJson(JsonDocument& doc, const EventCreated& created, const std::string& url) {
    doc.fields(created).member("url", url);
}

}  // namespace quillmar::commands
