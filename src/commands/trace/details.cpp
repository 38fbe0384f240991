/*
 * Renders the span and call detail views as text written straight to stdout. The span view prints
 * a heading, with [Category] when one is set, then aligned rows, with optional rows only for
 * fields the span carries. It then prints the Annotations, Events and Stack trace sections, each
 * skipped when empty. findTraceSpan locates a span in a loaded trace, and traceSpanUiUrl builds
 * the address of its page.
 */
#include "commands/trace/details.h"

#include <cstdio>
#include <fmt/format.h>

#include "backend/url.h"
#include "term/style.h"
#include "util/strings.h"
#include "wire/any.h"

namespace quillmar::commands {

namespace {

// Writes exactly text.size() bytes, so the view needs no terminating NUL and embedded NULs are
// passed through.
void writeText(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void renderTraceSpanAnnotations(const TraceSpan& span) {
    if (span.Annotations.empty()) return;
    printCommandSectionTitle("Annotations");
    std::string out;
    // Annotations appear in the container's iteration order. Each value goes through
    // formatTraceSpanAnnotationValue.
    for (const auto& [key, value] : span.Annotations)
        out += fmt::format("* {}: {}\n", key, formatTraceSpanAnnotationValue(value));
    writeText(out);
}

void renderTraceSpanEvents(const TraceSpan& span) {
    if (span.Events.empty()) return;
    printCommandSectionTitle("Events");
    std::string out;
    // Each event prints as "category(name): duration us at start us".
    for (const auto& event : span.Events)
        out += fmt::format("* {}({}): {} us at {} us\n", event.Category, event.Name, event.DurationUs,
                           event.StartedAtUs);
    writeText(out);
}

void renderTraceSpanStack(const TraceSpan& span) {
    if (span.Stack.empty()) return;
    printCommandSectionTitle("Stack trace");
    std::string out;
    for (const auto& frame : span.Stack) out += "* " + formatTraceSpanStackFrame(frame) + "\n";
    writeText(out);
}

void renderTraceCallRelations(const std::string& title, const wire::List<TraceCallRelation>& relations) {
    if (relations.empty()) return;
    printCommandSectionTitle(title);
    std::string out;
    for (const auto& relation : relations)
        out += fmt::format("* {}: {} calls, {} ms, {} bytes\n", relation.Name, relation.Calls, relation.TotalTimeMs,
                           relation.TotalMemoryBytes);
    writeText(out);
}

}  // namespace

// A linear scan that returns the first span whose Id matches, or nullptr. The pointer refers into
// trace.Spans and is only valid while that vector is alive and unchanged.
const TraceSpan* findTraceSpan(const Trace& trace, const std::string& spanId) {
    for (const auto& span : trace.Spans) {
        if (span.Id == spanId) return &span;
    }
    return nullptr;
}

std::string traceSpanUiUrl(const std::string& endpoint, const std::string& projectName, const std::string& traceId,
                           const std::string& spanId) {
    // The trace ID is escaped as a path segment and the span ID is form-encoded into the query.
    // The endpoint and project name are inserted as given.
    return fmt::format("{}/o/{}/trace/{}/quick?span={}", endpoint, projectName, url::escapePathSegment(traceId),
                       url::formEncode(spanId));
}

void renderTraceSpanOutput(const std::string& traceId, const std::string& uiUrl, const TraceSpan& span) {
    // A nameless span uses its summary, for both the heading and the Name row.
    const std::string& title = span.Name.empty() ? span.Summary : span.Name;
    std::string out = span.Category.empty() ? fmt::format("\n{}\n", title)
                                            : fmt::format("\n[{}] {}\n", span.Category, title);
    out += fmt::format(
        "\nSpan ID:              {}\nTrace ID:             {}\nUI URL:               {}\nName:                 {}\n"
        "Category:             {}\nStarted At:           {} us\nDuration:             {} us\n"
        "Self Time:            {} us\n",
        span.Id, traceId, terminalURL(uiUrl), title, span.Category, span.StartedAtUs, span.DurationUs,
        span.SelfTimeUs);
    // Each optional row is printed when its field is present, not when it is truthy. An ErrorCount
    // of 0 or an Async of false still prints.
    if (!span.SpanId.empty()) out += fmt::format("Linked Span ID:       {}\n", span.SpanId);
    if (span.MemoryStartBytes) out += fmt::format("Memory Start:         {} bytes\n", *span.MemoryStartBytes);
    if (span.MemoryChangeBytes) out += fmt::format("Memory Change:        {} bytes\n", *span.MemoryChangeBytes);
    if (span.ErrorCount) out += fmt::format("Error Count:          {}\n", *span.ErrorCount);
    if (span.Async) out += fmt::format("Async:                {}\n", *span.Async ? "true" : "false");
    // The HasBottleneck flag decides whether the row appears, not whether Bottlenecks is empty.
    if (span.HasBottleneck) out += fmt::format("Bottlenecks:          {}\n", join(span.Bottlenecks, ", "));
    if (!span.Description.empty()) out += fmt::format("Description:          {}\n", span.Description);
    writeText(out);

    renderTraceSpanAnnotations(span);
    renderTraceSpanEvents(span);
    renderTraceSpanStack(span);
}

// Same layout as the call view's renderTraceCallOutput, but written straight to stdout.
void renderTraceCallOutput(const std::string& traceId, const std::string& uiUrl, const TraceCall& call) {
    writeText(fmt::format(
        "\n{}\n"
        "\nTrace ID:             {}\nUI URL:               {}\nName:                 {}\nCalls:                {}\n"
        "Total Time:           {} ms\nSelf Time:            {} ms\nTotal Memory:         {} bytes\n"
        "Self Memory:          {} bytes\nTotal %:              {:.2f}\nSelf %:               {:.2f}\n",
        call.Name, traceId, terminalURL(uiUrl), call.Name, call.Calls, call.TotalTimeMs, call.SelfTimeMs,
        call.TotalMemoryBytes, call.SelfMemoryBytes, call.PercentageOfTotal, call.SelfPercentageOfTotal));
    renderTraceCallRelations("Parents", call.Parents);
    renderTraceCallRelations("Children", call.Children);
}

// Null, booleans and strings get plain text, with an empty string shown as "". Numbers, arrays and
// objects print as compact JSON.
std::string formatTraceSpanAnnotationValue(const wire::Any& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        return text.empty() ? "\"\"" : text;
    }
    wire::Writer writer;
    wire::writeNode(writer, value);
    return writer.take();
}

std::string formatTraceSpanStackFrame(const TraceSpanStackFrame& frame) {
    std::string out;
    if (frame.Class && !frame.Class->empty()) {
        out += *frame.Class;
        if (frame.Type) out += *frame.Type;
    }
    out += frame.Function;
    if (!frame.File.empty()) out += " " + frame.File;
    if (frame.Line > 0) out += ":" + std::to_string(frame.Line);
    return out;
}

}  // namespace quillmar::commands
