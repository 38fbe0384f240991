/*
 * Writes the members of a speedscope file for a trace. Each layout lane becomes an evented profile
 * whose items open and close in time order. A sampled profile of self time by call stack is added
 * when any span carries a stack. Frames collects every distinct frame once. A frame gets an entry
 * when first seen and a written number when first used, so only used frames are listed. All
 * numbering must finish before the shared list is written.
 */
#include "export/speedscope.h"

#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "export/span_layout.h"
#include "export/stack_frames.h"

namespace quillmar::traceexport {

namespace {

// The shared frame list: one entry per distinct name, file and line, each
// numbered (its place in the written list) when a profile first names it.
class Frames {
public:
    // The name and the file are joined into one text and split again by the name's length. So name
    // "f" with file "a.cc" (text "fa.cc", size 1) stays distinct from name "fa" with file ".cc". A
    // repeated name, file and line returns its existing entry.
    int entry(const std::string& name, const std::string& file = {}, int64_t line = 0) {
        auto [at, added] = entries_.try_emplace(Key{name + file, name.size(), line}, static_cast<int>(keys_.size()));
        if (added) {
            keys_.push_back(&at->first);
            numbers_.push_back(-1);
        }
        return at->second;
    }

    // Numbers are handed out in order of first use, so the written list holds only frames that
    // some profile refers to.
    int number(int entry) {
        int& number = numbers_[entry];
        if (number < 0) {
            number = static_cast<int>(numbered_.size());
            numbered_.push_back(entry);
        }
        return number;
    }

    // The number is implied by the position in the array. The file is written only when non-empty,
    // and the line only when positive.
    void write(wire::Writer& writer) const {
        writer.beginArray();
        for (int entry : numbered_) {
            const Key& key = *keys_[entry];
            const std::string_view name = std::string_view(key.text).substr(0, key.nameSize);
            const std::string_view file = std::string_view(key.text).substr(key.nameSize);
            const int64_t line = key.line;
            writer.beginObject();
            writer.declaredKey("name");
            writer.string(name);
            if (!file.empty()) {
                writer.declaredKey("file");
                writer.string(file);
            }
            if (line > 0) {
                writer.declaredKey("line");
                writer.integer(line);
            }
            writer.endObject();
        }
        writer.endArray();
    }

private:
    // The name and the file in one text, as most frames have no file.
    struct Key {
        std::string text;
        size_t nameSize = 0;
        int64_t line = 0;
        bool operator==(const Key&) const = default;
    };
    // Mixes the text, the name's length and the line, matching the three members that operator==
    // compares.
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return (std::hash<std::string>()(key.text) * 31 + key.nameSize) * 31 + std::hash<int64_t>()(key.line);
        }
    };
    std::unordered_map<Key, int, KeyHash> entries_;
    // Pointers to the map's keys stay valid as the map grows, because an unordered_map does not
    // move its elements on rehash.
    std::vector<const Key*> keys_;  // by entry
    std::vector<int> numbers_;      // by entry; -1 until numbered
    std::vector<int> numbered_;     // the entries by number
};

// The samples' stacks one after the other: sample i's frames are
// frames[ends[i - 1]] up to frames[ends[i]].
struct StackSamples {
    // After spanFrames these hold entries. writeSpeedscopeMembers then rewrites them in place as
    // numbers. Example: samples of 3 and then 2 frames give ends {3, 5}.
    std::vector<int> frames;  // entries, then numbers
    std::vector<size_t> ends;
    std::vector<int64_t> weights;
    int64_t total = 0;
};

struct SpanFrames {
    std::vector<int> titles;              // the entry of each span's title
    std::optional<StackSamples> samples;  // none when no span carries a stack
};

// Every span's profile, read once.
SpanFrames spanFrames(Frames& frames, SpanSource& spans) {
    // Every span gets its title entry here, in list order, so read.titles is indexed by span
    // index.
    SpanFrames read;
    read.titles.reserve(spans.size());
    StackSamples samples;
    bool stacks = false;
    for (size_t index = 0; index < spans.size(); ++index) {
        const SpanProfile& span = spans.profile(index);
        const int title = frames.entry(spanTitle(span));
        read.titles.push_back(title);
        // A stack on any span turns on the sampled profile, even when that span adds no sample.
        stacks = stacks || !span.Stack.empty();
        // A span with no positive self time gives no sample, since it would add zero weight.
        if (span.SelfTimeUs <= 0) continue;
        // The stack's frames come in the order outermostFirst gives, followed by the span's own
        // title as the last frame.
        for (const auto* frame : outermostFirst(span.Stack))
            samples.frames.push_back(frames.entry(frameName(*frame), frame->File, frame->Line));
        samples.frames.push_back(title);
        samples.ends.push_back(samples.frames.size());
        samples.weights.push_back(span.SelfTimeUs);
        samples.total += span.SelfTimeUs;
    }
    if (stacks) read.samples = std::move(samples);
    return read;
}

int itemEntry(Frames& frames, const Trace& trace, SpanSource& spans, const SpanFrames& read, const LayoutItem& item) {
    switch (item.kind) {
        case LayoutItem::Kind::Trace: return frames.entry(traceTitle(trace));
        case LayoutItem::Kind::Span: return read.titles[item.span];
        // The whole span is read just for the event's name. That record is used at once, before
        // any other read.
        case LayoutItem::Kind::Event: return frames.entry(spans.span(item.span).Events[item.event].Name);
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
std::vector<FrameEvent> laneEvents(Frames& frames, const Trace& trace, SpanSource& spans, const SpanFrames& read,
                                   const SpanLayout& layout, int lane) {
    std::vector<FrameEvent> events;
    size_t items = 0;
    // Example for lane 0 with A [0,10], B [2,5], C [6,8]: open A at 0, open B at 2; C ends after
    // B, so B closes at 5; open C at 6; at the end, C closes at 8 and then A at 10.
    for (const LayoutItem& item : layout.items) items += item.lane == lane;
    events.reserve(2 * items);
    std::vector<FrameEvent> open;  // the frame and the end of each open item
    for (const LayoutItem& item : layout.items) {
        if (item.lane != lane) continue;
        // An open item that ends before the new item ends cannot hold it. In a lane it must then
        // have ended already, so it closes before the new item opens.
        while (!open.empty() && open.back().at < item.endUs) {
            events.push_back(open.back());
            open.pop_back();
        }
        const int frame = frames.number(itemEntry(frames, trace, spans, read, item));
        events.push_back({true, frame, item.startUs});
        open.push_back({false, frame, item.endUs});
    }
    // Items still open close innermost first, each at its own end.
    events.insert(events.end(), open.rbegin(), open.rend());
    return events;
}

void writeProfileHead(wire::Writer& writer, const char* type, const std::string& name, int64_t start, int64_t end) {
    writer.beginObject();
    writer.declaredKey("type");
    writer.string(type);
    writer.declaredKey("name");
    writer.string(name);
    writer.declaredKey("unit");
    writer.string("microseconds");
    writer.declaredKey("startValue");
    writer.integer(start);
    writer.declaredKey("endValue");
    writer.integer(end);
}

void writeLaneProfile(wire::Writer& writer, const LayoutItem& root, int lane, const std::vector<FrameEvent>& events) {
    // Lane 0 is named "Spans". Lane 1 is named "Overlapping spans 2", and so on. Every lane covers
    // the root's time range.
    writeProfileHead(writer, "evented", lane == 0 ? "Spans" : fmt::format("Overlapping spans {}", lane + 1),
                     root.startUs, root.endUs);
    writer.declaredKey("events");
    writer.beginArray();
    for (const FrameEvent& event : events) {
        writer.beginObject();
        writer.declaredKey("type");
        writer.string(event.opens ? "O" : "C");
        writer.declaredKey("frame");
        writer.integer(event.frame);
        writer.declaredKey("at");
        writer.integer(event.at);
        writer.endObject();
    }
    writer.endArray();
    writer.endObject();
}

void writeStackProfile(wire::Writer& writer, const StackSamples& samples) {
    // The profile runs from 0 to the sum of all the weights.
    writeProfileHead(writer, "sampled", "Call stacks (self time)", 0, samples.total);
    writer.declaredKey("samples");
    writer.beginArray();
    size_t begin = 0;
    for (size_t end : samples.ends) {
        writer.beginArray();
        for (size_t at = begin; at < end; ++at) writer.integer(samples.frames[at]);
        writer.endArray();
        begin = end;
    }
    writer.endArray();
    writer.declaredKey("weights");
    writer.beginArray();
    for (int64_t weight : samples.weights) writer.integer(weight);
    writer.endArray();
    writer.endObject();
}

}  // namespace

void writeSpeedscopeMembers(wire::Writer& writer, const backend::Trace& trace, SpanSource& spans) {
    const SpanLayout layout = layOutSpans(trace.WallTime, spans.outlines());
    // Every frame is numbered before the shared list is written: the lanes'
    // frames first, then those only the samples name.
    Frames frames;
    // The lane frames are numbered first, then those that only the samples name, so the lanes'
    // frames come first in the shared list.
    SpanFrames read = spanFrames(frames, spans);
    std::vector<std::vector<FrameEvent>> lanes;
    for (int lane = 0; lane < layout.lanes; ++lane)
        lanes.push_back(laneEvents(frames, trace, spans, read, layout, lane));
    std::optional<StackSamples>& samples = read.samples;
    if (samples)
        for (int& frame : samples->frames) frame = frames.number(frame);

    writer.key("$schema");
    writer.string(kSpeedscopeSchema);
    writer.declaredKey("name");
    writer.string(fmt::format("{} (trace {})", traceTitle(trace), trace.Id));
    writer.declaredKey("exporter");
    writer.string("quillmar");
    writer.declaredKey("activeProfileIndex");
    writer.integer(0);
    writer.declaredKey("shared");
    writer.beginObject();
    writer.declaredKey("frames");
    frames.write(writer);
    writer.endObject();
    writer.declaredKey("profiles");
    writer.beginArray();
    // Profile 0, the active one, is the first lane. The stack profile, when present, comes last.
    for (int lane = 0; lane < layout.lanes; ++lane) writeLaneProfile(writer, layout.items.front(), lane, lanes[lane]);
    if (samples) writeStackProfile(writer, *samples);
    writer.endArray();
}

void writeSpeedscopeMembers(wire::Writer& writer, const backend::Trace& trace) {
    // Wraps the trace's already decoded span list as the source.
    DecodedSpans spans(trace.Spans);
    writeSpeedscopeMembers(writer, trace, spans);
}

}  // namespace quillmar::traceexport
