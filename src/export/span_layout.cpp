#include "export/span_layout.h"

#include <algorithm>
#include <limits>

namespace quillmar::traceexport {

namespace {

int64_t endOf(int64_t start, int64_t duration) {
    int64_t end = 0;
    if (duration <= 0) return start;
    if (__builtin_add_overflow(start, duration, &end)) return std::numeric_limits<int64_t>::max();
    return end;
}

std::vector<LayoutItem> unsortedItems(int64_t wallTimeMs, const std::vector<SpanOutline>& spans) {
    size_t count = 1 + spans.size();
    for (const SpanOutline& span : spans) count += span.Events.size();
    std::vector<LayoutItem> items;
    items.reserve(count);
    items.emplace_back();  // the root, once its times are known
    int64_t first = 0;
    int64_t last = endOf(0, wallTimeMs > std::numeric_limits<int64_t>::max() / 1000 ? 0 : wallTimeMs * 1000);
    for (int index = 0; index < static_cast<int>(spans.size()); ++index) {
        const SpanOutline& span = spans[index];
        LayoutItem item{.kind = LayoutItem::Kind::Span, .span = index, .startUs = span.StartedAtUs,
                        .endUs = endOf(span.StartedAtUs, span.DurationUs)};
        first = std::min(first, item.startUs);
        last = std::max(last, item.endUs);
        items.push_back(item);
        for (int event = 0; event < static_cast<int>(span.Events.size()); ++event) {
            const EventTiming& timing = span.Events[event];
            LayoutItem marked{.kind = LayoutItem::Kind::Event, .span = index, .event = event,
                              .startUs = timing.StartedAtUs, .endUs = endOf(timing.StartedAtUs, timing.DurationUs)};
            first = std::min(first, marked.startUs);
            last = std::max(last, marked.endUs);
            items.push_back(marked);
        }
    }
    items.front() = LayoutItem{.kind = LayoutItem::Kind::Trace, .startUs = first, .endUs = last};
    return items;
}

// Pops the items that do not hold `item` (they started no later, see the
// order); the top is then its innermost holder.
void popUntilHolder(std::vector<int>& open, const std::vector<LayoutItem>& items, const LayoutItem& item) {
    while (!open.empty() && items[open.back()].endUs < item.endUs) open.pop_back();
}

// Closes the lane's items that ended before `item` starts; true when the lane
// is then empty or its innermost open item holds `item`.
bool fitsInLane(std::vector<int>& open, const std::vector<LayoutItem>& items, const LayoutItem& item) {
    while (!open.empty() && items[open.back()].endUs <= item.startUs && items[open.back()].endUs < item.endUs)
        open.pop_back();
    return open.empty() || item.endUs <= items[open.back()].endUs;
}

}  // namespace

SpanLayout layOutSpans(int64_t wallTimeMs, const std::vector<SpanOutline>& spans) {
    SpanLayout layout;
    layout.items = unsortedItems(wallTimeMs, spans);
    // The root stays first: it holds everything.
    std::stable_sort(layout.items.begin() + 1, layout.items.end(), [](const LayoutItem& a, const LayoutItem& b) {
        if (a.startUs != b.startUs) return a.startUs < b.startUs;
        return a.endUs > b.endUs;
    });

    std::vector<int> holders;                // the parents' chain of the last item
    std::vector<std::vector<int>> laneOpen;  // per lane, the chain of open items
    for (int i = 0; i < static_cast<int>(layout.items.size()); ++i) {
        LayoutItem& item = layout.items[i];
        popUntilHolder(holders, layout.items, item);
        item.parent = holders.empty() ? -1 : holders.back();
        holders.push_back(i);

        // The parent's lane first, so that a child is drawn inside its parent
        // where it can be.
        const size_t preferred = item.parent < 0 ? 0 : static_cast<size_t>(layout.items[item.parent].lane);
        size_t lane = preferred;
        for (size_t candidate = 0;; ++candidate) {
            lane = candidate == 0 ? preferred : candidate - 1;
            if (candidate > 0 && lane == preferred) continue;
            if (lane == laneOpen.size()) laneOpen.emplace_back();
            if (fitsInLane(laneOpen[lane], layout.items, item)) break;
        }
        item.lane = static_cast<int>(lane);
        item.laneParent = laneOpen[lane].empty() ? -1 : laneOpen[lane].back();
        laneOpen[lane].push_back(i);
    }
    layout.lanes = static_cast<int>(std::max<size_t>(1, laneOpen.size()));
    return layout;
}

SpanLayout layOutSpans(const Trace& trace) { return layOutSpans(trace.WallTime, DecodedSpans(trace.Spans).outlines()); }

const std::string& spanTitle(const TraceSpan& span) { return span.Name.empty() ? span.Summary : span.Name; }

const std::string& spanTitle(const SpanProfile& span) { return span.Name.empty() ? span.Summary : span.Name; }

std::string traceTitle(const Trace& trace) { return trace.Transaction.empty() ? trace.Id : trace.Transaction; }

}  // namespace quillmar::traceexport
