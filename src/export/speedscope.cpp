#include "export/speedscope.h"

#include <map>
#include <optional>
#include <tuple>

#include <fmt/format.h>

#include "export/span_layout.h"
#include "export/stack_frames.h"

namespace quillmar::traceexport {

namespace {

// The shared frame list: one entry per distinct name, file and line.
class Frames {
public:
    int index(const std::string& name, const std::string& file = {}, int64_t line = 0) {
        auto [at, added] = indexes_.try_emplace(std::tuple{name, file, line}, static_cast<int>(order_.size()));
        if (added) order_.push_back(at);
        return at->second;
    }

    void write(wire::Writer& writer) const {
        writer.beginArray();
        for (const auto& entry : order_) {
            const auto& [name, file, line] = entry->first;
            writer.beginObject();
            writer.key("name");
            writer.string(name);
            if (!file.empty()) {
                writer.key("file");
                writer.string(file);
            }
            if (line > 0) {
                writer.key("line");
                writer.integer(line);
            }
            writer.endObject();
        }
        writer.endArray();
    }

private:
    using Key = std::tuple<std::string, std::string, int64_t>;
    std::map<Key, int> indexes_;
    std::vector<std::map<Key, int>::const_iterator> order_;
};

int itemFrame(Frames& frames, const Trace& trace, SpanSource& spans, const LayoutItem& item) {
    switch (item.kind) {
        case LayoutItem::Kind::Trace: return frames.index(traceTitle(trace));
        case LayoutItem::Kind::Span: return frames.index(spanTitle(spans.profile(item.span)));
        case LayoutItem::Kind::Event: return frames.index(spans.span(item.span).Events[item.event].Name);
    }
    return 0;
}

struct FrameEvent {
    bool opens = true;
    int frame = 0;
    int64_t at = 0;
};

// Opens and closes the lane's items in time order; in a lane an item either
// holds the next one or has ended before it starts.
std::vector<FrameEvent> laneEvents(Frames& frames, const Trace& trace, SpanSource& spans, const SpanLayout& layout,
                                   int lane) {
    std::vector<FrameEvent> events;
    std::vector<FrameEvent> open;  // the frame and the end of each open item
    for (const LayoutItem& item : layout.items) {
        if (item.lane != lane) continue;
        while (!open.empty() && open.back().at < item.endUs) {
            events.push_back(open.back());
            open.pop_back();
        }
        const int frame = itemFrame(frames, trace, spans, item);
        events.push_back({true, frame, item.startUs});
        open.push_back({false, frame, item.endUs});
    }
    events.insert(events.end(), open.rbegin(), open.rend());
    return events;
}

struct StackSamples {
    std::vector<std::vector<int>> stacks;
    std::vector<int64_t> weights;
    int64_t total = 0;
};

// Nothing when no span carries a stack.
std::optional<StackSamples> stackSamples(Frames& frames, SpanSource& spans) {
    StackSamples samples;
    bool stacks = false;
    for (size_t index = 0; index < spans.size(); ++index) {
        const SpanProfile& span = spans.profile(index);
        stacks = stacks || !span.Stack.empty();
        if (span.SelfTimeUs <= 0) continue;
        std::vector<int> stack;
        for (const auto* frame : outermostFirst(span.Stack))
            stack.push_back(frames.index(frameName(*frame), frame->File, frame->Line));
        stack.push_back(frames.index(spanTitle(span)));
        samples.stacks.push_back(std::move(stack));
        samples.weights.push_back(span.SelfTimeUs);
        samples.total += span.SelfTimeUs;
    }
    if (!stacks) return std::nullopt;
    return samples;
}

void writeProfileHead(wire::Writer& writer, const char* type, const std::string& name, int64_t start, int64_t end) {
    writer.beginObject();
    writer.key("type");
    writer.string(type);
    writer.key("name");
    writer.string(name);
    writer.key("unit");
    writer.string("microseconds");
    writer.key("startValue");
    writer.integer(start);
    writer.key("endValue");
    writer.integer(end);
}

void writeLaneProfile(wire::Writer& writer, const LayoutItem& root, int lane, const std::vector<FrameEvent>& events) {
    writeProfileHead(writer, "evented", lane == 0 ? "Spans" : fmt::format("Overlapping spans {}", lane + 1),
                     root.startUs, root.endUs);
    writer.key("events");
    writer.beginArray();
    for (const FrameEvent& event : events) {
        writer.beginObject();
        writer.key("type");
        writer.string(event.opens ? "O" : "C");
        writer.key("frame");
        writer.integer(event.frame);
        writer.key("at");
        writer.integer(event.at);
        writer.endObject();
    }
    writer.endArray();
    writer.endObject();
}

void writeStackProfile(wire::Writer& writer, const StackSamples& samples) {
    writeProfileHead(writer, "sampled", "Call stacks (self time)", 0, samples.total);
    writer.key("samples");
    writer.beginArray();
    for (const auto& stack : samples.stacks) {
        writer.beginArray();
        for (int frame : stack) writer.integer(frame);
        writer.endArray();
    }
    writer.endArray();
    writer.key("weights");
    writer.beginArray();
    for (int64_t weight : samples.weights) writer.integer(weight);
    writer.endArray();
    writer.endObject();
}

}  // namespace

void writeSpeedscopeMembers(wire::Writer& writer, const backend::Trace& trace, SpanSource& spans) {
    const SpanLayout layout = layOutSpans(trace.WallTime, spans.outlines());
    // Every frame is numbered before the shared list is written. Samples
    // dropped for want of stacks have numbered only titles the lanes hold.
    Frames frames;
    std::vector<std::vector<FrameEvent>> lanes;
    for (int lane = 0; lane < layout.lanes; ++lane) lanes.push_back(laneEvents(frames, trace, spans, layout, lane));
    const std::optional<StackSamples> samples = stackSamples(frames, spans);

    writer.key("$schema");
    writer.string(kSpeedscopeSchema);
    writer.key("name");
    writer.string(fmt::format("{} (trace {})", traceTitle(trace), trace.Id));
    writer.key("exporter");
    writer.string("quillmar");
    writer.key("activeProfileIndex");
    writer.integer(0);
    writer.key("shared");
    writer.beginObject();
    writer.key("frames");
    frames.write(writer);
    writer.endObject();
    writer.key("profiles");
    writer.beginArray();
    for (int lane = 0; lane < layout.lanes; ++lane) writeLaneProfile(writer, layout.items.front(), lane, lanes[lane]);
    if (samples) writeStackProfile(writer, *samples);
    writer.endArray();
}

void writeSpeedscopeMembers(wire::Writer& writer, const backend::Trace& trace) {
    DecodedSpans spans(trace.Spans);
    writeSpeedscopeMembers(writer, trace, spans);
}

}  // namespace quillmar::traceexport
