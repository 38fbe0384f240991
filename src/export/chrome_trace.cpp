#include "export/chrome_trace.h"

#include <fmt/format.h>

#include "export/span_layout.h"
#include "export/stack_frames.h"
#include "wire/any.h"
#include "wire/encode.h"

namespace quillmar::traceexport {

namespace {

constexpr int kProcessId = 1;

int threadOf(const LayoutItem& item) { return item.lane + 1; }

void writeMetadata(wire::Writer& writer, const char* name, int thread, const std::string& value) {
    writer.beginObject();
    writer.key("name");
    writer.string(name);
    writer.key("ph");
    writer.string("M");
    writer.key("pid");
    writer.integer(kProcessId);
    writer.key("tid");
    writer.integer(thread);
    writer.key("args");
    writer.beginObject();
    writer.key("name");
    writer.string(value);
    writer.endObject();
    writer.endObject();
}

void writeSpanArgs(wire::Writer& writer, const TraceSpan& span) {
    writer.key("id");
    writer.string(span.Id);
    if (!span.Summary.empty() && span.Summary != span.Name) {
        writer.key("summary");
        writer.string(span.Summary);
    }
    if (!span.Description.empty()) {
        writer.key("description");
        writer.string(span.Description);
    }
    writer.key("self_time_us");
    writer.integer(span.SelfTimeUs);
    if (span.MemoryStartBytes) {
        writer.key("memory_start_bytes");
        writer.integer(*span.MemoryStartBytes);
    }
    if (span.MemoryChangeBytes) {
        writer.key("memory_change_bytes");
        writer.integer(*span.MemoryChangeBytes);
    }
    if (span.ErrorCount) {
        writer.key("error_count");
        writer.integer(*span.ErrorCount);
    }
    if (span.Async) {
        writer.key("async");
        writer.boolean(*span.Async);
    }
    if (!span.SpanId.empty()) {
        writer.key("linked_span_id");
        writer.string(span.SpanId);
    }
    if (span.HasBottleneck) {
        writer.key("bottlenecks");
        wire::writeValue(writer, span.Bottlenecks);
    }
    if (!span.Annotations.empty()) {
        writer.key("annotations");
        writer.beginObject();
        for (const auto& [key, value] : span.Annotations) {
            writer.key(key);
            wire::writeNode(writer, value);
        }
        writer.endObject();
    }
    if (!span.Stack.empty()) {
        writer.key("stack");
        writer.beginArray();
        for (const auto& frame : span.Stack) writer.string(frameText(frame));
        writer.endArray();
    }
}

void writeItem(wire::Writer& writer, const Trace& trace, SpanSource& spans, const LayoutItem& item) {
    const bool instant = item.kind == LayoutItem::Kind::Event && item.endUs == item.startUs;
    const TraceSpan* span = item.kind == LayoutItem::Kind::Trace ? nullptr : &spans.span(item.span);
    const TraceSpanEvent* event = item.kind == LayoutItem::Kind::Event ? &span->Events[item.event] : nullptr;
    writer.beginObject();
    writer.key("name");
    switch (item.kind) {
        case LayoutItem::Kind::Trace: writer.string(traceTitle(trace)); break;
        case LayoutItem::Kind::Span: writer.string(spanTitle(*span)); break;
        case LayoutItem::Kind::Event: writer.string(event->Name); break;
    }
    writer.key("cat");
    switch (item.kind) {
        case LayoutItem::Kind::Trace: writer.string("trace"); break;
        case LayoutItem::Kind::Span: writer.string(span->Category.empty() ? "span" : span->Category); break;
        case LayoutItem::Kind::Event: writer.string(event->Category.empty() ? "event" : event->Category); break;
    }
    writer.key("ph");
    writer.string(instant ? "i" : "X");
    writer.key("ts");
    writer.integer(item.startUs);
    if (instant) {
        writer.key("s");
        writer.string("t");
    } else {
        writer.key("dur");
        writer.integer(item.endUs - item.startUs);
    }
    writer.key("pid");
    writer.integer(kProcessId);
    writer.key("tid");
    writer.integer(threadOf(item));
    writer.key("args");
    writer.beginObject();
    switch (item.kind) {
        case LayoutItem::Kind::Trace:
            writer.key("trace_id");
            writer.string(trace.Id);
            writer.key("wall_time_ms");
            writer.integer(trace.WallTime);
            break;
        case LayoutItem::Kind::Span: writeSpanArgs(writer, *span); break;
        case LayoutItem::Kind::Event:
            writer.key("span_id");
            writer.string(span->Id);
            break;
    }
    writer.endObject();
    writer.endObject();
}

}  // namespace

void writeChromeTraceMembers(wire::Writer& writer, const backend::Trace& trace, SpanSource& spans) {
    const SpanLayout layout = layOutSpans(trace.WallTime, spans.outlines());
    writer.key("traceEvents");
    writer.beginArray();
    writeMetadata(writer, "process_name", threadOf(layout.items.front()), fmt::format("Trace {}", trace.Id));
    for (int lane = 0; lane < layout.lanes; ++lane)
        writeMetadata(writer, "thread_name", lane + 1, lane == 0 ? "Spans" : fmt::format("Overlapping spans {}", lane + 1));
    for (const LayoutItem& item : layout.items) writeItem(writer, trace, spans, item);
    writer.endArray();
    writer.key("displayTimeUnit");
    writer.string("ms");
    writer.key("otherData");
    writer.beginObject();
    writer.key("trace_id");
    writer.string(trace.Id);
    writer.key("transaction");
    writer.string(trace.Transaction);
    writer.key("url");
    writer.string(trace.Url);
    writer.endObject();
}

void writeChromeTraceMembers(wire::Writer& writer, const backend::Trace& trace) {
    DecodedSpans spans(trace.Spans);
    writeChromeTraceMembers(writer, trace, spans);
}

}  // namespace quillmar::traceexport
