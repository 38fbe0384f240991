/*
 * Renders the detail view of one trace span, as text and as a JSON document. traceSpanView pairs
 * the two: the text side passes the response's trace ID, UI address and span to
 * renderTraceSpanOutput, and the JSON side is writeTraceSpanJson. The text is a heading, a block
 * of aligned header rows, then up to three bullet sections: annotations, events and stack frames.
 * Each part is built up in one string and written with a single out.write call.
 */
#include "commands/trace/span_view.h"

#include <fmt/format.h>

#include "export/stack_frames.h"
#include "term/style.h"
#include "util/strings.h"
#include "wire/any.h"

namespace quillmar::commands {

namespace {

// Prints nothing, not even the section title, when the span has no annotations; each one becomes a
// "* key: value" bullet.
void renderTraceSpanAnnotations(Output& out, const TraceSpan& span) {
    if (span.Annotations.empty()) return;
    printCommandSectionTitle(out, "Annotations");
    std::string rendered;
    for (const auto& [key, value] : span.Annotations)
        rendered += fmt::format("* {}: {}\n", key, formatTraceSpanAnnotationValue(value));
    out.write(rendered);
}

void renderTraceSpanEvents(Output& out, const TraceSpan& span) {
    if (span.Events.empty()) return;
    printCommandSectionTitle(out, "Events");
    std::string rendered;
    for (const auto& event : span.Events)
        rendered += fmt::format("* {}({}): {} us at {} us\n", event.Category, event.Name, event.DurationUs,
                           event.StartedAtUs);
    out.write(rendered);
}

void renderTraceSpanStack(Output& out, const TraceSpan& span) {
    if (span.Stack.empty()) return;
    printCommandSectionTitle(out, "Stack trace");
    std::string rendered;
    // Each frame is one bullet in the text that formatTraceSpanStackFrame gives it; an empty stack
    // skips the whole section.
    for (const auto& frame : span.Stack) rendered += "* " + formatTraceSpanStackFrame(frame) + "\n";
    out.write(rendered);
}

}  // namespace

cli::ViewPtr traceSpanView(TraceSpanDetailsResponse shown) {
    return cli::makeView(
        std::move(shown),
        [](Output& out, const TraceSpanDetailsResponse& details) {
            // The view stores the moved-in response and unpacks only its trace ID, UI URL and span
            // for the text renderer.
            renderTraceSpanOutput(out, details.TraceId, details.UiUrl, details.Span);
        },
        writeTraceSpanJson);
}

void renderTraceSpanOutput(Output& out, const std::string& traceId, const std::string& uiUrl, const TraceSpan& span) {
    // A span without a Name falls back to its Summary. The same title fills both the heading and
    // the "Name:" row, so that row can show the summary.
    const std::string& title = span.Name.empty() ? span.Summary : span.Name;
    // The category prefix appears only when set; for example category "db" and title "SELECT
    // users" give "[db] SELECT users".
    std::string rendered = span.Category.empty() ? fmt::format("\n{}\n", title)
                                            : fmt::format("\n[{}] {}\n", span.Category, title);
    rendered += fmt::format(
        "\nSpan ID:              {}\nTrace ID:             {}\nUI URL:               {}\nName:                 {}\n"
        "Category:             {}\nStarted At:           {} us\nDuration:             {} us\n"
        "Self Time:            {} us\n",
        span.Id, traceId, terminalURL(uiUrl), title, span.Category, span.StartedAtUs, span.DurationUs,
        span.SelfTimeUs);
    // The rows from here on are optional and appear only when the value is present. Async prints
    // for a stored false as well as for true, and Bottlenecks depends on the HasBottleneck flag,
    // not on whether the list has entries.
    if (!span.SpanId.empty()) rendered += fmt::format("Linked Span ID:       {}\n", span.SpanId);
    if (span.MemoryStartBytes) rendered += fmt::format("Memory Start:         {} bytes\n", *span.MemoryStartBytes);
    if (span.MemoryChangeBytes) rendered += fmt::format("Memory Change:        {} bytes\n", *span.MemoryChangeBytes);
    if (span.ErrorCount) rendered += fmt::format("Error Count:          {}\n", *span.ErrorCount);
    if (span.Async) rendered += fmt::format("Async:                {}\n", *span.Async ? "true" : "false");
    if (span.HasBottleneck) rendered += fmt::format("Bottlenecks:          {}\n", join(span.Bottlenecks, ", "));
    if (!span.Description.empty()) rendered += fmt::format("Description:          {}\n", span.Description);
    out.write(rendered);

    // The bullet sections follow the header block in this fixed order, and each one skips itself
    // when it is empty.
    renderTraceSpanAnnotations(out, span);
    renderTraceSpanEvents(out, span);
    renderTraceSpanStack(out, span);
}

// The span's own fields sit at the top level between "traceId" and "url", not nested under a key
// of their own.
void writeTraceSpanJson(JsonDocument& document, const TraceSpanDetailsResponse& shown) {
    document.member("traceId", shown.TraceId);
    document.fields(shown.Span);
    document.member("url", shown.UiUrl);
}

std::string formatTraceSpanAnnotationValue(const wire::Any& value) {
    if (value.is_null()) return "null";
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // An empty string prints as a pair of quotes so the annotation line does not end in blank
        // space; any other string prints bare, without quotes.
        return text.empty() ? "\"\"" : text;
    }
    // Numbers, arrays and objects are written out in the wire format's own serialized text.
    wire::Writer writer;
    wire::writeNode(writer, value);
    return writer.take();
}

std::string formatTraceSpanStackFrame(const TraceSpanStackFrame& frame) { return traceexport::frameText(frame); }

}  // namespace quillmar::commands
