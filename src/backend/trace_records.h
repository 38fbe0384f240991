/*
 * Plain records for traces, their spans, bottlenecks and calls, and the request and response
 * envelopes around them. Each struct is paired with a wireFields overload whose unnamed pointer
 * parameter only selects the type. That overload returns a tuple of wire::field bindings from a
 * JSON key to a data member, which the wire codec reads to encode and decode. Keys are spelled out
 * per field and follow no single style: trace and bottleneck members are camelCase, while span and
 * call members are snake_case. Members marked OmitEmpty or OmitAbsent are left out of written JSON
 * when empty or unset; the rest are always written.
 */
#pragma once
// The trace records shared by the trace endpoints, the trace cache, the run
// history and the trace views. Their JSON form is also what `run` prints and
// what the run history and the cache keep.
#include <cstdint>
#include <optional>
#include <string>

#include "wire/codec.h"

namespace quillmar::backend {

// A call that a bottleneck points to, with its response time in microseconds.
struct TraceBottleneckRelatedCall {
    std::string Name;
    int64_t ResponseTimeUs = 0;
};

inline auto wireFields(const TraceBottleneckRelatedCall*) {
    using namespace wire;
    return std::tuple{field("name", &TraceBottleneckRelatedCall::Name),
                      field("responseTimeUs", &TraceBottleneckRelatedCall::ResponseTimeUs)};
}

// A span that a bottleneck points to; all three members are always written.
struct TraceBottleneckRelatedSpan {
    std::string Id;
    std::string Name;
    int64_t ResponseTimeUs = 0;
};

inline auto wireFields(const TraceBottleneckRelatedSpan*) {
    using namespace wire;
    return std::tuple{field("id", &TraceBottleneckRelatedSpan::Id), field("name", &TraceBottleneckRelatedSpan::Name),
                      field("responseTimeUs", &TraceBottleneckRelatedSpan::ResponseTimeUs)};
}

// One detected bottleneck. Type, Label and Impact are written even when empty or zero; the other
// four members are dropped when empty.
struct TraceBottleneck {
    std::string Type;
    std::string Label;
    std::string Description;
    double Impact = 0;  // share of the trace's time: 0.25 is 25 %
    // Free-form extra values of any JSON type, keyed by name.
    wire::Map<wire::Any> Args;
    wire::List<TraceBottleneckRelatedCall> RelatedCalls;
    wire::List<TraceBottleneckRelatedSpan> RelatedSpans;
};

inline auto wireFields(const TraceBottleneck*) {
    using namespace wire;
    return std::tuple{field("type", &TraceBottleneck::Type), field("label", &TraceBottleneck::Label),
                      field("description", &TraceBottleneck::Description, OmitEmpty),
                      field("impact", &TraceBottleneck::Impact), field("args", &TraceBottleneck::Args, OmitEmpty),
                      field("relatedCalls", &TraceBottleneck::RelatedCalls, OmitEmpty),
                      field("relatedSpans", &TraceBottleneck::RelatedSpans, OmitEmpty)};
}

// A timed event inside a span, in microseconds; its keys are snake_case, unlike those of the
// bottleneck records.
struct TraceSpanEvent {
    std::string Name;
    std::string Category;
    int64_t StartedAtUs = 0;
    int64_t DurationUs = 0;
};

inline auto wireFields(const TraceSpanEvent*) {
    using namespace wire;
    return std::tuple{field("name", &TraceSpanEvent::Name), field("category", &TraceSpanEvent::Category),
                      field("started_at_us", &TraceSpanEvent::StartedAtUs),
                      field("duration_us", &TraceSpanEvent::DurationUs)};
}

// One call-stack frame. Example: Class Foo, Type :: and Function bar print as Foo::bar.
struct TraceSpanStackFrame {
    std::optional<std::string> Class;
    std::string Function;
    std::string File;
    int64_t Line = 0;  // 0 or less: unknown
    std::optional<std::string> Type;  // "::" or "->", printed between class and function
};

inline auto wireFields(const TraceSpanStackFrame*) {
    using namespace wire;
    return std::tuple{field("class", &TraceSpanStackFrame::Class), field("function", &TraceSpanStackFrame::Function),
                      field("file", &TraceSpanStackFrame::File), field("line", &TraceSpanStackFrame::Line),
                      field("type", &TraceSpanStackFrame::Type)};
}

// One span of a trace. All its times are microseconds, unlike Trace::WallTime, which is
// milliseconds.
struct TraceSpan {
    std::string Id;
    // Written only when set.
    std::optional<std::string> Tick;
    std::string Summary;
    std::string Name;
    std::string Description;
    std::string Category;
    int64_t StartedAtUs = 0;
    int64_t DurationUs = 0;
    int64_t SelfTimeUs = 0;
    wire::Map<wire::Any> Annotations;
    wire::List<TraceSpanEvent> Events;
    // Stored and written on its own; it is not derived from the Bottlenecks list.
    bool HasBottleneck = false;
    wire::List<std::string> Bottlenecks;
    // These four optional members are written only when set, so a span without memory or error
    // data carries none of those keys.
    std::optional<int64_t> MemoryStartBytes;
    std::optional<int64_t> MemoryChangeBytes;
    std::optional<int64_t> ErrorCount;
    std::optional<bool> Async;
    std::string SpanId;  // a linked span
    wire::List<TraceSpanStackFrame> Stack;  // innermost frame first
};

// Every member without an option is always written, including empty annotations, events and
// bottlenecks; span_id and stack are dropped when empty.
inline auto wireFields(const TraceSpan*) {
    using namespace wire;
    return std::tuple{field("id", &TraceSpan::Id),
                      field("tick", &TraceSpan::Tick, OmitAbsent),
                      field("summary", &TraceSpan::Summary),
                      field("name", &TraceSpan::Name),
                      field("description", &TraceSpan::Description),
                      field("category", &TraceSpan::Category),
                      field("started_at_us", &TraceSpan::StartedAtUs),
                      field("duration_us", &TraceSpan::DurationUs),
                      field("self_time_us", &TraceSpan::SelfTimeUs),
                      field("annotations", &TraceSpan::Annotations),
                      field("events", &TraceSpan::Events),
                      field("has_bottleneck", &TraceSpan::HasBottleneck),
                      field("bottlenecks", &TraceSpan::Bottlenecks),
                      field("memory_start_bytes", &TraceSpan::MemoryStartBytes, OmitAbsent),
                      field("memory_change_bytes", &TraceSpan::MemoryChangeBytes, OmitAbsent),
                      field("error_count", &TraceSpan::ErrorCount, OmitAbsent),
                      field("async", &TraceSpan::Async, OmitAbsent),
                      field("span_id", &TraceSpan::SpanId, OmitEmpty),
                      field("stack", &TraceSpan::Stack, OmitEmpty)};
}

// A trace summary. WallTime and Layers are milliseconds while span times are microseconds, so
// comparing them needs a factor of 1000: a 12 ms wall time is 12000 µs.
struct Trace {
    std::string Transaction;
    int64_t WallTime = 0;  // milliseconds
    std::string Url;
    wire::Map<int64_t> Layers;  // layer key to milliseconds
    std::string Id;
    std::string SpanId;
    std::string Markdown;
    wire::List<std::string> TopSpanIds;
    wire::List<std::string> TopCallNames;
    wire::List<TraceBottleneck> Bottlenecks;
    // present() tells a trace that carries a span list (even an empty one)
    // from one that does not.
    wire::List<TraceSpan> Spans;
    // When `run` started the profiled command (RFC 3339): set in the run
    // history's entries only.
    std::string RecordedAt;
};

// Only spans and recordedAt may be omitted. Every other member is written even when empty, so an
// encoded summary always has the same keys apart from these two.
inline auto wireFields(const Trace*) {
    using namespace wire;
    return std::tuple{field("transaction", &Trace::Transaction), field("wallTime", &Trace::WallTime),
                      field("url", &Trace::Url),
                      field("layers", &Trace::Layers),
                      field("id", &Trace::Id),
                      field("spanId", &Trace::SpanId),
                      field("markdown", &Trace::Markdown),
                      field("topSpanIds", &Trace::TopSpanIds),
                      field("topCallNames", &Trace::TopCallNames),
                      field("bottlenecks", &Trace::Bottlenecks),
                      field("spans", &Trace::Spans, OmitEmpty),
                      field("recordedAt", &Trace::RecordedAt, OmitEmpty)};
}

// A parent or child of a call, aggregated over Calls invocations, with time in milliseconds and
// memory in bytes.
struct TraceCallRelation {
    std::string Name;
    int64_t Calls = 0;
    int64_t TotalTimeMs = 0;
    int64_t TotalMemoryBytes = 0;
};

inline auto wireFields(const TraceCallRelation*) {
    using namespace wire;
    return std::tuple{field("name", &TraceCallRelation::Name), field("calls", &TraceCallRelation::Calls),
                      field("total_time_ms", &TraceCallRelation::TotalTimeMs),
                      field("total_memory_bytes", &TraceCallRelation::TotalMemoryBytes)};
}

// One named call with its totals, its own share, and the lists of its parents and children.
struct TraceCall {
    std::string Name;
    int64_t Calls = 0;
    int64_t TotalTimeMs = 0;
    int64_t SelfTimeMs = 0;
    int64_t TotalMemoryBytes = 0;
    int64_t SelfMemoryBytes = 0;
    double PercentageOfTotal = 0;
    double SelfPercentageOfTotal = 0;
    // Every member, including both relation lists, is always written.
    wire::List<TraceCallRelation> Parents;
    wire::List<TraceCallRelation> Children;
};

inline auto wireFields(const TraceCall*) {
    using namespace wire;
    return std::tuple{field("name", &TraceCall::Name),
                      field("calls", &TraceCall::Calls),
                      field("total_time_ms", &TraceCall::TotalTimeMs),
                      field("self_time_ms", &TraceCall::SelfTimeMs),
                      field("total_memory_bytes", &TraceCall::TotalMemoryBytes),
                      field("self_memory_bytes", &TraceCall::SelfMemoryBytes),
                      field("percentage_of_total", &TraceCall::PercentageOfTotal),
                      field("self_percentage_of_total", &TraceCall::SelfPercentageOfTotal),
                      field("parents", &TraceCall::Parents),
                      field("children", &TraceCall::Children)};
}

// Request body of the trace lookup by profiling reference.
struct TraceRequest {
    // Sent under the short key ref.
    std::string Reference;
};

inline auto wireFields(const TraceRequest*) { return std::tuple{wire::field("ref", &TraceRequest::Reference)}; }

// All traces for a reference, under the key traces.
struct TraceResponse {
    wire::List<quillmar::backend::Trace> Traces;
};

inline auto wireFields(const TraceResponse*) { return std::tuple{wire::field("traces", &TraceResponse::Traces)}; }

// One trace under the key trace; findPlainSpanList walks into this member and then into its spans
// member.
struct TraceDetailsResponse {
    quillmar::backend::Trace Trace;
};

inline auto wireFields(const TraceDetailsResponse*) {
    return std::tuple{wire::field("trace", &TraceDetailsResponse::Trace)};
}

// One span with the ID of its trace and a UI link, all three keys always written.
struct TraceSpanDetailsResponse {
    std::string TraceId;
    std::string UiUrl;
    quillmar::backend::TraceSpan Span;
};

inline auto wireFields(const TraceSpanDetailsResponse*) {
    using namespace wire;
    return std::tuple{field("trace_id", &TraceSpanDetailsResponse::TraceId),
                      field("ui_url", &TraceSpanDetailsResponse::UiUrl),
                      field("span", &TraceSpanDetailsResponse::Span)};
}

// The same shape for one call, under call instead of span.
struct TraceCallDetailsResponse {
    std::string TraceId;
    std::string UiUrl;
    quillmar::backend::TraceCall Call;
};

inline auto wireFields(const TraceCallDetailsResponse*) {
    using namespace wire;
    return std::tuple{field("trace_id", &TraceCallDetailsResponse::TraceId),
                      field("ui_url", &TraceCallDetailsResponse::UiUrl),
                      field("call", &TraceCallDetailsResponse::Call)};
}

}  // namespace quillmar::backend
