/*
 * Writes a trace as OTLP/JSON resourceSpans. The span layout supplies each span's parent and its
 * start and end times. IDs are derived from the trace and span IDs, and times are turned into Unix
 * nanoseconds from the resource's time anchor. The whole trace is written as a root span, and each
 * span follows in layout order with its attributes, its events, an optional link and an optional
 * error status. Events are written inside their span, not as spans of their own. SpanWriting
 * carries the per-request state that every span's writer shares.
 */
#include "export/otlp.h"

#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "export/otlp_ids.h"
#include "export/span_layout.h"
#include "export/stack_frames.h"

namespace quillmar::traceexport {

namespace {

// The OTLP enum values SPAN_KIND_INTERNAL and STATUS_CODE_ERROR.
constexpr int kSpanKindInternal = 1;
constexpr int kStatusError = 2;

// Nanoseconds since the Unix epoch, as the decimal text OTLP/JSON wants for
// its 64-bit fields; times before the epoch become the epoch.
std::string unixNanos(const UtcTime& anchor, int64_t offsetUs) {
    // Done in 128-bit arithmetic, because seconds times 10^9 plus a microsecond offset can
    // overflow int64. Example: anchor 1000 s and 500 ns, offset -2000000 us: 1000000000000 + 500 -
    // 2000000000 = 998000000500.
    __int128 nanos = static_cast<__int128>(anchor.unixSeconds) * 1000000000 + anchor.nanos +
                     static_cast<__int128>(offsetUs) * 1000;
    // The result is clamped to the uint64 range rather than wrapped, so times before the epoch
    // give "0" and far-future times give the largest uint64.
    if (nanos < 0) nanos = 0;
    if (nanos > std::numeric_limits<uint64_t>::max()) nanos = std::numeric_limits<uint64_t>::max();
    return std::to_string(static_cast<uint64_t>(nanos));
}

// The member of an AnyValue that holds a number: an integer's when the
// number is one an int64 holds.
void writeNumberMember(wire::Writer& writer, double number) {
    // 2^63: the first double an int64 cannot hold.
    if (std::trunc(number) == number && std::fabs(number) < 9223372036854775808.0) {
        // OTLP/JSON carries int64 values as decimal strings. For example, 3.0 becomes intValue
        // "3", while 3.5 becomes doubleValue. NaN fails the trunc test and infinity fails the
        // magnitude test, so both take the double branch.
        writer.declaredKey("intValue");
        writer.string(std::to_string(static_cast<int64_t>(number)));
    } else {
        writer.declaredKey("doubleValue");
        writer.number(number);
    }
}

// Recurses through arrays and objects. The AnyValue object is always opened and closed, so a null,
// or any other kind not matched, gives an empty object.
void writeAnyValue(wire::Writer& writer, const wire::Any& value) {
    writer.beginObject();
    if (value.is_string()) {
        writer.declaredKey("stringValue");
        writer.string(value.get_ref<const std::string&>());
    } else if (value.is_boolean()) {
        writer.declaredKey("boolValue");
        writer.boolean(value.get<bool>());
    } else if (value.is_number()) {
        writeNumberMember(writer, value.get<double>());
    } else if (value.is_array()) {
        // An array becomes an ArrayValue whose values are each written through this same function.
        writer.declaredKey("arrayValue");
        writer.beginObject();
        writer.declaredKey("values");
        writer.beginArray();
        for (const auto& element : value) writeAnyValue(writer, element);
        writer.endArray();
        writer.endObject();
    } else if (value.is_object()) {
        // An object becomes a KeyValueList, with its members in the order items() yields them,
        // each as a key and a nested AnyValue.
        writer.declaredKey("kvlistValue");
        writer.beginObject();
        writer.declaredKey("values");
        writer.beginArray();
        for (const auto& [key, element] : value.items()) {
            writer.beginObject();
            writer.declaredKey("key");
            writer.string(key);
            writer.declaredKey("value");
            writeAnyValue(writer, element);
            writer.endObject();
        }
        writer.endArray();
        writer.endObject();
    }
    // null: an AnyValue with no value set.
    writer.endObject();
}

// An attribute whose value `writeValue` writes, as the members of an AnyValue.
template <class WriteValue>
void writeAttributeWith(wire::Writer& writer, std::string_view key, WriteValue writeValue) {
    // Writes the KeyValue wrapper and opens the AnyValue object. The callback then writes only the
    // member that holds the value.
    writer.beginObject();
    writer.declaredKey("key");
    writer.string(key);
    writer.declaredKey("value");
    writer.beginObject();
    writeValue();
    writer.endObject();
    writer.endObject();
}

// The general case: the value's kind is chosen at run time by writeAnyValue.
void writeAttribute(wire::Writer& writer, std::string_view key, const wire::Any& value) {
    writer.beginObject();
    writer.declaredKey("key");
    writer.string(key);
    writer.declaredKey("value");
    writeAnyValue(writer, value);
    writer.endObject();
}

// The values most attributes have, written as writeAnyValue writes them
// without being made into one first.
void writeAttribute(wire::Writer& writer, std::string_view key, const std::string& value) {
    writeAttributeWith(writer, key, [&] {
        writer.declaredKey("stringValue");
        writer.string(value);
    });
}

// Goes through writeNumberMember, so an integer attribute is written as intValue exactly as
// writeAnyValue would write it.
void writeAttribute(wire::Writer& writer, std::string_view key, int64_t value) {
    writeAttributeWith(writer, key, [&] { writeNumberMember(writer, static_cast<double>(value)); });
}

void writeAttribute(wire::Writer& writer, std::string_view key, bool value) {
    writeAttributeWith(writer, key, [&] {
        writer.declaredKey("boolValue");
        writer.boolean(value);
    });
}

// Frames are joined by newlines in the stack's own order, with no trailing newline. An empty stack
// gives an empty text, which the caller never writes.
std::string stackTrace(const TraceSpan& span) {
    std::string text;
    for (const auto& frame : span.Stack) {
        if (!text.empty()) text += "\n";
        text += frameText(frame);
    }
    return text;
}

// The span's annotations come first, under their own keys, then the quillmar.* attributes. The ID
// and the self time are always written. The others appear only when set or non-empty.
void writeSpanAttributes(wire::Writer& writer, const TraceSpan& span) {
    writer.declaredKey("attributes");
    writer.beginArray();
    for (const auto& [key, value] : span.Annotations) writeAttribute(writer, key, value);
    writeAttribute(writer, "quillmar.span.id", span.Id);
    if (!span.Category.empty()) writeAttribute(writer, "quillmar.span.category", span.Category);
    // A summary equal to the name is left out, since it would repeat the span's name.
    if (!span.Summary.empty() && span.Summary != span.Name) writeAttribute(writer, "quillmar.span.summary", span.Summary);
    if (!span.Description.empty()) writeAttribute(writer, "quillmar.span.description", span.Description);
    writeAttribute(writer, "quillmar.span.self_time_us", span.SelfTimeUs);
    if (span.MemoryStartBytes) writeAttribute(writer, "quillmar.span.memory_start_bytes", *span.MemoryStartBytes);
    if (span.MemoryChangeBytes) writeAttribute(writer, "quillmar.span.memory_change_bytes", *span.MemoryChangeBytes);
    if (span.ErrorCount) writeAttribute(writer, "quillmar.span.error_count", *span.ErrorCount);
    if (span.Async) writeAttribute(writer, "quillmar.span.async", *span.Async);
    // The bottlenecks become an array AnyValue of strings.
    if (span.HasBottleneck) writeAttribute(writer, "quillmar.span.bottlenecks", wire::Any(std::vector<std::string>(span.Bottlenecks.begin(), span.Bottlenecks.end())));
    if (!span.Stack.empty()) writeAttribute(writer, "code.stacktrace", stackTrace(span));
    writer.endArray();
}

// The events member is left out entirely when the span has none. Each event's time uses the same
// anchor as the span times.
void writeSpanEvents(wire::Writer& writer, const TraceSpan& span, const UtcTime& anchor) {
    if (span.Events.empty()) return;
    writer.declaredKey("events");
    writer.beginArray();
    for (const auto& event : span.Events) {
        writer.beginObject();
        writer.declaredKey("timeUnixNano");
        writer.string(unixNanos(anchor, event.StartedAtUs));
        writer.declaredKey("name");
        writer.string(event.Name);
        writer.declaredKey("attributes");
        writer.beginArray();
        writeAttribute(writer, "quillmar.event.category", event.Category);
        writeAttribute(writer, "quillmar.event.duration_us", event.DurationUs);
        writer.endArray();
        writer.endObject();
    }
    writer.endArray();
}

// Every span's OTLP span ID, by its index; a span whose ID repeats one seen
// before gets one derived from its position among the repeats.
std::vector<std::string> spanIds(const std::string& traceId, const std::vector<SpanOutline>& spans,
                                 const std::string& rootId) {
    std::vector<std::string> ids;
    ids.reserve(spans.size());
    // The root's ID is seeded as used, so no span can be given the root span's ID.
    std::unordered_set<std::string> used{rootId};
    used.reserve(spans.size() + 1);
    for (const SpanOutline& span : spans) {
        std::string id = otlpSpanId(traceId, span.Id);
        // Example: two spans with ID "a". The first gets the hash of "a". The second finds that
        // taken and tries "a#2", then "a#3", and so on, until it finds an unused ID. The same loop
        // also separates two different span IDs whose hashes happen to collide.
        for (int repeat = 2; used.count(id); ++repeat) id = otlpSpanId(traceId, fmt::format("{}#{}", span.Id, repeat));
        used.insert(id);
        ids.push_back(std::move(id));
    }
    return ids;
}

// The first span with a given ID, for links; made when a span first links.
class SpanLinks {
public:
    // Holds a reference to the outlines, which must outlive this object. The map's keys are views
    // into those outlines' IDs.
    explicit SpanLinks(const std::vector<SpanOutline>& spans) : spans_(spans) {}

    std::optional<size_t> find(const std::string& id) {
        // The map is built on the first lookup. emplace does not overwrite, so a repeated ID keeps
        // its first index. With no spans the map stays empty and every lookup misses.
        if (first_.empty())
            for (size_t index = 0; index < spans_.size(); ++index) first_.emplace(spans_[index].Id, index);
        auto found = first_.find(id);
        if (found == first_.end()) return std::nullopt;
        return found->second;
    }

private:
    const std::vector<SpanOutline>& spans_;
    std::unordered_map<std::string_view, size_t> first_;
};

// These references point at locals of writeOtlpMembers, which outlive every call made with this
// bundle.
struct SpanWriting {
    const Trace& trace;
    const SpanLayout& layout;
    const std::vector<std::string>& ids;
    SpanLinks& links;
    std::string traceId;
    std::string rootId;
    UtcTime anchor;
};

// The OTLP span ID of the innermost span (or the root) that holds the item.
const std::string& parentId(const SpanWriting& at, const LayoutItem& item) {
    // Walks up the layout's parent chain and skips event items, which are not spans here. Example:
    // a span inside an event inside span 4 gets span 4's ID. Reaching the trace item, or running
    // off the chain, gives the root's ID.
    for (int parent = item.parent; parent >= 0; parent = at.layout.items[parent].parent) {
        const LayoutItem& holder = at.layout.items[parent];
        if (holder.kind == LayoutItem::Kind::Span) return at.ids[holder.span];
        if (holder.kind == LayoutItem::Kind::Trace) break;
    }
    return at.rootId;
}

// Opens the span object and leaves it open, so the caller can add its own members and then close
// it. A null parent writes no parentSpanId, which is how the root is marked.
void writeSpanHead(wire::Writer& writer, const SpanWriting& at, const std::string& id, const std::string* parent,
                   const std::string& name, const LayoutItem& item) {
    writer.beginObject();
    writer.declaredKey("traceId");
    writer.string(at.traceId);
    writer.declaredKey("spanId");
    writer.string(id);
    if (parent) {
        writer.declaredKey("parentSpanId");
        writer.string(*parent);
    }
    writer.declaredKey("name");
    writer.string(name);
    writer.declaredKey("kind");
    writer.integer(kSpanKindInternal);
    writer.declaredKey("startTimeUnixNano");
    // Start and end come from the layout item, so a span with a zero or negative duration ends at
    // its start.
    writer.string(unixNanos(at.anchor, item.startUs));
    writer.declaredKey("endTimeUnixNano");
    writer.string(unixNanos(at.anchor, item.endUs));
}

void writeRootSpan(wire::Writer& writer, const SpanWriting& at) {
    // The root is named after the trace. It spans the root item, which covers the wall time and
    // every span and event.
    writeSpanHead(writer, at, at.rootId, nullptr, traceTitle(at.trace), at.layout.items.front());
    writer.declaredKey("attributes");
    writer.beginArray();
    writeAttribute(writer, "quillmar.trace.id", at.trace.Id);
    if (!at.trace.Url.empty()) writeAttribute(writer, "quillmar.trace.url", at.trace.Url);
    writeAttribute(writer, "quillmar.trace.wall_time_ms", at.trace.WallTime);
    writer.endArray();
    writer.endObject();
}

void writeSpan(wire::Writer& writer, const SpanWriting& at, SpanSource& spans, const LayoutItem& item) {
    // The record stays valid until the source's next read. Nothing below reads the source again
    // before this span's object is closed.
    const TraceSpan& span = spans.span(item.span);
    writeSpanHead(writer, at, at.ids[item.span], &parentId(at, item), spanTitle(span), item);
    writeSpanAttributes(writer, span);
    writeSpanEvents(writer, span, at.anchor);
    // A link is written only when the span's SpanId is non-empty and equals the ID of some span.
    // It points at the first span with that ID.
    if (auto linked = span.SpanId.empty() ? std::nullopt : at.links.find(span.SpanId)) {
        writer.declaredKey("links");
        writer.beginArray();
        writer.beginObject();
        writer.declaredKey("traceId");
        writer.string(at.traceId);
        writer.declaredKey("spanId");
        writer.string(at.ids[*linked]);
        writer.endObject();
        writer.endArray();
    }
    // The status is set only for a positive count. For example, 1 gives "1 error" and 3 gives "3
    // errors".
    if (span.ErrorCount && *span.ErrorCount > 0) {
        writer.declaredKey("status");
        writer.beginObject();
        writer.declaredKey("code");
        writer.integer(kStatusError);
        writer.declaredKey("message");
        writer.string(*span.ErrorCount == 1 ? "1 error" : fmt::format("{} errors", *span.ErrorCount));
        writer.endObject();
    }
    writer.endObject();
}

void writeResource(wire::Writer& writer, const OtlpResource& resource) {
    writer.declaredKey("resource");
    writer.beginObject();
    writer.declaredKey("attributes");
    writer.beginArray();
    // The project is always written as service.name. The organization is written only when it is
    // non-empty.
    writeAttribute(writer, "service.name", resource.project);
    if (!resource.organization.empty()) writeAttribute(writer, "service.namespace", resource.organization);
    writeAttribute(writer, "quillmar.time_anchor", anchorName(resource.anchor.source));
    writer.endArray();
    writer.endObject();
}

}  // namespace

void writeOtlpMembers(wire::Writer& writer, const backend::Trace& trace, SpanSource& spans,
                      const OtlpResource& resource) {
    // Layout, IDs and links are all built from the outlines alone. Only writeSpan reads whole span
    // records.
    const SpanLayout layout = layOutSpans(trace.WallTime, spans.outlines());
    // The empty key is reserved for the span of the whole trace.
    const std::string rootId = otlpSpanId(trace.Id, "");
    const auto ids = spanIds(trace.Id, spans.outlines(), rootId);
    SpanLinks links(spans.outlines());
    const SpanWriting at{trace, layout, ids, links, otlpTraceId(trace.Id), rootId, resource.anchor.time};

    // The request has one resource with one scope, and every span, the root included, sits in that
    // scope's spans array.
    writer.declaredKey("resourceSpans");
    writer.beginArray();
    writer.beginObject();
    writeResource(writer, resource);
    writer.declaredKey("scopeSpans");
    writer.beginArray();
    writer.beginObject();
    writer.declaredKey("scope");
    writer.beginObject();
    writer.declaredKey("name");
    writer.string("quillmar");
    writer.declaredKey("version");
    writer.string(resource.version);
    writer.endObject();
    writer.declaredKey("spans");
    writer.beginArray();
    // Spans are written in layout order, which is by start time with the root first, not in the
    // trace's list order. Event items are skipped, since they go inside their span.
    for (const LayoutItem& item : layout.items) {
        if (item.kind == LayoutItem::Kind::Trace) writeRootSpan(writer, at);
        if (item.kind == LayoutItem::Kind::Span) writeSpan(writer, at, spans, item);
    }
    writer.endArray();
    writer.endObject();
    writer.endArray();
    writer.endObject();
    writer.endArray();
}

void writeOtlpMembers(wire::Writer& writer, const backend::Trace& trace, const OtlpResource& resource) {
    // Wraps the trace's already decoded span list as the source.
    DecodedSpans spans(trace.Spans);
    writeOtlpMembers(writer, trace, spans, resource);
}

// One more than the trace's spans, for the root span.
size_t otlpSpanCount(size_t traceSpans) { return traceSpans + 1; }

}  // namespace quillmar::traceexport
