/*
 * Writes a trace as Chrome trace-event members. layOutSpans places the trace and its spans into
 * lanes from the trace's wall time and the span outlines; each lane becomes a thread. One metadata
 * record names the process and one names each lane, then each layout item becomes a complete or
 * instant event whose args come from the trace, the span or the span event it stands for.
 * SpanSource supplies the outlines for the layout and the full spans by index for names and args.
 */
#include "export/chrome_trace.h"

#include <fmt/format.h>

#include "export/span_layout.h"
#include "export/stack_frames.h"
#include "wire/any.h"
#include "wire/encode.h"

namespace quillmar::traceexport {

namespace {

// Every event and metadata record uses this same process ID, so the whole trace appears as one
// process.
constexpr int kProcessId = 1;

// Lane 0 becomes thread 1 and lane 2 thread 3: thread IDs start at 1.
int threadOf(const LayoutItem& item) { return item.lane + 1; }

// Writes one metadata record, phase "M", that gives the process or a thread a display name through
// args.name.
void writeMetadata(wire::Writer& writer, const char* name, int thread, const std::string& value) {
    writer.beginObject();
    writer.declaredKey("name");
    writer.string(name);
    writer.declaredKey("ph");
    writer.string("M");
    writer.declaredKey("pid");
    writer.integer(kProcessId);
    writer.declaredKey("tid");
    writer.integer(thread);
    writer.declaredKey("args");
    writer.beginObject();
    writer.declaredKey("name");
    writer.string(value);
    writer.endObject();
    writer.endObject();
}

// Writes only the args a span has: id and self_time_us always, the others when set or non-empty.
void writeSpanArgs(wire::Writer& writer, const TraceSpan& span) {
    writer.declaredKey("id");
    writer.string(span.Id);
    // Summary is left out when it is empty or equals the span's name.
    if (!span.Summary.empty() && span.Summary != span.Name) {
        writer.declaredKey("summary");
        writer.string(span.Summary);
    }
    if (!span.Description.empty()) {
        writer.declaredKey("description");
        writer.string(span.Description);
    }
    writer.declaredKey("self_time_us");
    writer.integer(span.SelfTimeUs);
    if (span.MemoryStartBytes) {
        writer.declaredKey("memory_start_bytes");
        writer.integer(*span.MemoryStartBytes);
    }
    if (span.MemoryChangeBytes) {
        writer.declaredKey("memory_change_bytes");
        writer.integer(*span.MemoryChangeBytes);
    }
    if (span.ErrorCount) {
        writer.declaredKey("error_count");
        writer.integer(*span.ErrorCount);
    }
    // Async is written whenever it is set, so a false value still appears.
    if (span.Async) {
        writer.declaredKey("async");
        writer.boolean(*span.Async);
    }
    if (!span.SpanId.empty()) {
        writer.declaredKey("linked_span_id");
        writer.string(span.SpanId);
    }
    if (span.HasBottleneck) {
        writer.declaredKey("bottlenecks");
        wire::writeValue(writer, span.Bottlenecks);
    }
    if (!span.Annotations.empty()) {
        writer.declaredKey("annotations");
        writer.beginObject();
        // Annotation keys come from the data, so they go through key rather than declaredKey.
        for (const auto& [key, value] : span.Annotations) {
            writer.key(key);
            wire::writeNode(writer, value);
        }
        writer.endObject();
    }
    if (!span.Stack.empty()) {
        writer.declaredKey("stack");
        writer.beginArray();
        // Frames are written in the order the span's stack holds them.
        for (const auto& frame : span.Stack) writer.string(frameText(frame));
        writer.endArray();
    }
}

void writeItem(wire::Writer& writer, const Trace& trace, SpanSource& spans, const LayoutItem& item) {
    // Only an event whose end equals its start becomes an instant; a zero-length span stays a
    // complete event with dur 0.
    const bool instant = item.kind == LayoutItem::Kind::Event && item.endUs == item.startUs;
    // span is null for the trace row, and event is set only for event rows; each switch below
    // reads only the pointer its kind has.
    const TraceSpan* span = item.kind == LayoutItem::Kind::Trace ? nullptr : &spans.span(item.span);
    const TraceSpanEvent* event = item.kind == LayoutItem::Kind::Event ? &span->Events[item.event] : nullptr;
    writer.beginObject();
    writer.declaredKey("name");
    switch (item.kind) {
        case LayoutItem::Kind::Trace: writer.string(traceTitle(trace)); break;
        case LayoutItem::Kind::Span: writer.string(spanTitle(*span)); break;
        case LayoutItem::Kind::Event: writer.string(event->Name); break;
    }
    writer.declaredKey("cat");
    switch (item.kind) {
        case LayoutItem::Kind::Trace: writer.string("trace"); break;
        case LayoutItem::Kind::Span: writer.string(span->Category.empty() ? "span" : span->Category); break;
        case LayoutItem::Kind::Event: writer.string(event->Category.empty() ? "event" : event->Category); break;
    }
    writer.declaredKey("ph");
    writer.string(instant ? "i" : "X");
    writer.declaredKey("ts");
    writer.integer(item.startUs);
    // Instant events carry "s": "t" and no duration; complete events carry dur, e.g. start 1500
    // and end 4000 give dur 2500.
    if (instant) {
        writer.declaredKey("s");
        writer.string("t");
    } else {
        writer.declaredKey("dur");
        writer.integer(item.endUs - item.startUs);
    }
    writer.declaredKey("pid");
    writer.integer(kProcessId);
    writer.declaredKey("tid");
    writer.integer(threadOf(item));
    writer.declaredKey("args");
    writer.beginObject();
    switch (item.kind) {
        case LayoutItem::Kind::Trace:
            writer.declaredKey("trace_id");
            writer.string(trace.Id);
            writer.declaredKey("wall_time_ms");
            writer.integer(trace.WallTime);
            break;
        case LayoutItem::Kind::Span: writeSpanArgs(writer, *span); break;
        case LayoutItem::Kind::Event:
            writer.declaredKey("span_id");
            writer.string(span->Id);
            break;
    }
    writer.endObject();
    writer.endObject();
}

}  // namespace

void writeChromeTraceMembers(wire::Writer& writer, const backend::Trace& trace, SpanSource& spans) {
    // The layout's items and lane count drive every event written below.
    const SpanLayout layout = layOutSpans(trace.WallTime, spans.outlines());
    // Only keys and values are written here, so the caller must already have begun the enclosing
    // object and must end it afterwards.
    writer.declaredKey("traceEvents");
    writer.beginArray();
    writeMetadata(writer, "process_name", threadOf(layout.items.front()), fmt::format("Trace {}", trace.Id));
    for (int lane = 0; lane < layout.lanes; ++lane)
        writeMetadata(writer, "thread_name", lane + 1, lane == 0 ? "Spans" : fmt::format("Overlapping spans {}", lane + 1));
    for (const LayoutItem& item : layout.items) writeItem(writer, trace, spans, item);
    writer.endArray();
    // displayTimeUnit only sets how viewers show times; ts and dur stay in microseconds.
    writer.declaredKey("displayTimeUnit");
    writer.string("ms");
    writer.declaredKey("otherData");
    writer.beginObject();
    writer.declaredKey("trace_id");
    writer.string(trace.Id);
    writer.declaredKey("transaction");
    writer.string(trace.Transaction);
    writer.declaredKey("url");
    writer.string(trace.Url);
    writer.endObject();
}

void writeChromeTraceMembers(wire::Writer& writer, const backend::Trace& trace) {
    // Wraps the trace's decoded span list so this overload shares the writer above.
    DecodedSpans spans(trace.Spans);
    writeChromeTraceMembers(writer, trace, spans);
}

}  // namespace quillmar::traceexport
