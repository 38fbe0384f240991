#pragma once
// The trace summary printed after a profiling run and by `trace show`: the
// plain form (times per layer and a hint to the detailed form) or the
// detailed form (the backend's Markdown, bottlenecks, follow-up commands).
#include <map>
#include <string>
#include <string_view>

#include "term/output.h"
#include "backend/run_history.h"
#include "backend/settings.h"
#include "backend/trace_records.h"
#include "commands/layers.h"

namespace quillmar::commands {

struct traceRenderOptions {
    bool showMarkdown = false;  // the detailed form
};

// Layer key to display label, shared with the report views' layer columns.
const std::map<std::string, std::string, std::less<>>& layerLabels();

// The label of a layer key; keys without one show as "*" and the key.
std::string layerLabel(std::string_view key);

// Prints one trace. `runHistory` holds earlier traces of the project, newest
// first; entries of the same transaction become comparison links.
void renderTraceOutput(Output& out, const GlobalSettings& settings, const std::string& projectName, const Trace& trace,
                       const wire::List<Trace>& runHistory, traceRenderOptions options);

// The Markdown with every heading line turned into a section title.
std::string formatTraceMarkdown(std::string_view markdown);

}  // namespace quillmar::commands
