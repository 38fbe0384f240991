#pragma once
// The spans of a trace arranged for tools that draw them as nested bars: the
// whole trace as one root, every span and every span event as an item with
// its parent (the innermost item that holds it in time) and a lane in which
// it nests properly. Spans that overlap without one holding the other go to
// further lanes, as a timeline shows overlapping work on separate rows.
#include <cstdint>
#include <string>
#include <vector>

#include "backend/trace_records.h"
#include "export/span_source.h"

namespace quillmar::traceexport {

using backend::Trace;

struct LayoutItem {
    enum class Kind { Trace, Span, Event };
    Kind kind = Kind::Span;
    int span = -1;   // the span's index in the trace's list, or that of the event's span; -1 for the root
    int event = -1;  // for events, the index in the span's list of events
    int64_t startUs = 0;
    int64_t endUs = 0;  // never before the start
    int parent = -1;    // index of the innermost item that holds this one; -1 for the root
    int lane = 0;       // in each lane, any two items are disjoint or one holds the other
    int laneParent = -1;  // the innermost item of the same lane that holds this one
};

struct SpanLayout {
    // The root first, then by start time (a longer item before a shorter one
    // that starts with it).
    std::vector<LayoutItem> items;
    int lanes = 1;
};

// `wallTimeMs`: the trace's wall time, which the root lasts at least.
SpanLayout layOutSpans(int64_t wallTimeMs, const std::vector<SpanOutline>& spans);
// The same for a trace decoded with its span list.
SpanLayout layOutSpans(const Trace& trace);

// What the tools show as a span's name: its name, else its summary.
const std::string& spanTitle(const TraceSpan& span);
const std::string& spanTitle(const SpanProfile& span);

// The trace's name: its transaction, else its ID.
std::string traceTitle(const Trace& trace);

}  // namespace quillmar::traceexport
