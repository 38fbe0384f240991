/*
 * Writes the --json documents of the three trace commands. For a whole trace it writes the trace's
 * members except bottlenecks, then the bottlenecks by falling impact, then the trace-level
 * follow-ups. Each bottleneck carries its related calls, its related spans slowest first, and
 * follow-up commands for at most kMaxTraceBottleneckRelatedEntries of each. Span and call
 * documents put the record between its trace ID and its UI address.
 */
#include "commands/trace/json_view.h"

#include <algorithm>

#include "commands/trace/bottlenecks.h"
#include "commands/trace/commands_text.h"

namespace quillmar::commands {

namespace {

void writeBottleneck(wire::Writer& writer, const std::string& traceId, const TraceBottleneck& bottleneck) {
    // A copy, so the reordering below leaves the caller's trace untouched.
    TraceBottleneck shown = bottleneck;
    auto calls = traceBottleneckRelatedCalls(bottleneck);
    shown.RelatedCalls.assign(calls.begin(), calls.end());
    // A stable sort keeps spans with equal response times in their given order.
    std::stable_sort(shown.RelatedSpans.begin(), shown.RelatedSpans.end(),
                     [](const auto& a, const auto& b) { return a.ResponseTimeUs > b.ResponseTimeUs; });

    std::vector<CommandWords> followUps;
    // Calls and spans are capped separately: if the cap were 5, 8 calls and 3 spans would give 5
    // call commands, then 3 span commands.
    for (size_t i = 0; i < shown.RelatedCalls.size() && i < kMaxTraceBottleneckRelatedEntries; ++i)
        followUps.push_back(traceCallWords(traceId, shown.RelatedCalls[i].Name));
    for (size_t i = 0; i < shown.RelatedSpans.size() && i < kMaxTraceBottleneckRelatedEntries; ++i)
        followUps.push_back(traceSpanWords(traceId, shown.RelatedSpans[i].Id));

    writer.beginObject();
    wire::writeFields(writer, shown);
    writer.key("followUps");
    wire::writeValue(writer, followUps);
    writer.endObject();
}

}  // namespace

void writeTraceJson(JsonDocument& document, const Trace& trace) {
    wire::Writer& writer = document.writer();
    wire::writeFieldsExcept(writer, trace, {"bottlenecks"});

    // Pointers are sorted instead of the bottlenecks themselves, which leaves the trace as given.
    std::vector<const TraceBottleneck*> sorted;
    for (const auto& bottleneck : trace.Bottlenecks) sorted.push_back(&bottleneck);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a->Impact > b->Impact; });
    writer.key("bottlenecks");
    writer.beginArray();
    for (const TraceBottleneck* bottleneck : sorted) writeBottleneck(writer, trace.Id, *bottleneck);
    writer.endArray();

    std::vector<CommandWords> followUps;
    for (const auto& spanId : trace.TopSpanIds) followUps.push_back(traceSpanWords(trace.Id, spanId));
    for (const auto& callName : trace.TopCallNames) followUps.push_back(traceCallWords(trace.Id, callName));
    document.commands("followUps", followUps);
}

void writeTraceSpanJson(JsonDocument& document, const std::string& traceId, const std::string& uiUrl,
                        const TraceSpan& span) {
    document.member("traceId", traceId);
    document.fields(span);
    document.member("url", uiUrl);
}

void writeTraceCallJson(JsonDocument& document, const std::string& traceId, const std::string& uiUrl,
                        const TraceCall& call) {
    document.member("traceId", traceId);
    document.fields(call);
    document.member("url", uiUrl);
}

}  // namespace quillmar::commands
