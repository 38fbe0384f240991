#pragma once
// The before/after part of `event show`.
#include <optional>

#include "backend/event_records.h"
#include "commands/layers.h"
#include "term/output.h"
#include "wire/writer.h"

namespace quillmar::commands {

// A comparison the view can show: present, not "unavailable", with both windows.
bool eventComparisonAvailable(const std::optional<EventComparison>& comparison);

// Section "BEFORE / AFTER COMPARISON": the two windows, the metric table and
// the analysis, or a dim note when there is nothing to compare.
void renderEventComparison(Output& out, const std::optional<EventComparison>& comparison);

// The analysis sections that have content: related services, degraded and
// improved transactions, downstream layers, errors, slow SQL, releases.
void renderEventAnalysis(Output& out, const EventComparison& comparison);

// The figures only the view derives, as an object: the CHANGE column of the
// metric table and the downstream layers' changes, null where the view shows
// "n/a". Only for an available comparison.
void writeEventComparisonChanges(wire::Writer& writer, const EventComparison& comparison);

}  // namespace quillmar::commands
