/*
 * DecodedSpans serves the spans of an already decoded list: the outlines are copied once, at
 * construction, and each profile is copied on demand into the one record it holds.
 */
#include "export/span_source.h"

namespace quillmar::traceexport {

DecodedSpans::DecodedSpans(const wire::List<TraceSpan>& spans) : spans_(spans) {
    outlines_.reserve(spans.size());
    for (const TraceSpan& span : spans) {
        SpanOutline& outline = outlines_.emplace_back();
        outline.Id = span.Id;
        outline.StartedAtUs = span.StartedAtUs;
        outline.DurationUs = span.DurationUs;
        for (const TraceSpanEvent& event : span.Events) outline.Events.push_back({event.StartedAtUs, event.DurationUs});
    }
}

const SpanProfile& DecodedSpans::profile(size_t index) {
    const TraceSpan& span = spans_[index];
    // Overwrites the held profile, so a reference from an earlier call then shows this span. The
    // stack is copied on every call.
    profile_ = {span.Summary, span.Name, span.SelfTimeUs, span.Stack};
    return profile_;
}

}  // namespace quillmar::traceexport
