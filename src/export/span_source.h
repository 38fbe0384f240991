#pragma once
// The spans of a trace as the exporters read them: every span's ID and times
// at once, everything else one span at a time, so that a large trace's spans
// need not all be held as records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "backend/trace_records.h"
#include "wire/codec.h"

namespace quillmar::traceexport {

using backend::TraceSpan;
using backend::TraceSpanEvent;
using backend::TraceSpanStackFrame;

struct EventTiming {
    int64_t StartedAtUs = 0;
    int64_t DurationUs = 0;
};

inline auto wireFields(const EventTiming*) {
    using namespace wire;
    return std::tuple{field("started_at_us", &EventTiming::StartedAtUs),
                      field("duration_us", &EventTiming::DurationUs)};
}

// What the layout and the span IDs are made of.
struct SpanOutline {
    std::string Id;
    int64_t StartedAtUs = 0;
    int64_t DurationUs = 0;
    wire::List<EventTiming> Events;
};

inline auto wireFields(const SpanOutline*) {
    using namespace wire;
    return std::tuple{field("id", &SpanOutline::Id), field("started_at_us", &SpanOutline::StartedAtUs),
                      field("duration_us", &SpanOutline::DurationUs), field("events", &SpanOutline::Events)};
}

// What profiles show of a span: its title, its self time and its call stack.
struct SpanProfile {
    std::string Summary;
    std::string Name;
    int64_t SelfTimeUs = 0;
    wire::List<TraceSpanStackFrame> Stack;  // innermost frame first
};

inline auto wireFields(const SpanProfile*) {
    using namespace wire;
    return std::tuple{field("summary", &SpanProfile::Summary), field("name", &SpanProfile::Name),
                      field("self_time_us", &SpanProfile::SelfTimeUs), field("stack", &SpanProfile::Stack)};
}

class SpanSource {
public:
    virtual ~SpanSource() = default;

    // Every span's outline, in the order of the trace's list: a span's index
    // is its place there.
    virtual const std::vector<SpanOutline>& outlines() const = 0;
    size_t size() const { return outlines().size(); }

    // The span at `index`, whole. Valid until the next read.
    virtual const TraceSpan& span(size_t index) = 0;
    // Its profile, cheaper to read than the whole span. Valid until the next read.
    virtual const SpanProfile& profile(size_t index) = 0;
};

// The spans of a trace decoded with its span list.
class DecodedSpans final : public SpanSource {
public:
    explicit DecodedSpans(const wire::List<TraceSpan>& spans);

    const std::vector<SpanOutline>& outlines() const override { return outlines_; }
    const TraceSpan& span(size_t index) override { return spans_[index]; }
    const SpanProfile& profile(size_t index) override;

private:
    const wire::List<TraceSpan>& spans_;
    std::vector<SpanOutline> outlines_;
    SpanProfile profile_;
};

}  // namespace quillmar::traceexport
