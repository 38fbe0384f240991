#pragma once
// The `trace show` view: the detailed summary as text, the whole trace as the
// --json document.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "backend/settings.h"
#include "backend/trace_records.h"
#include "cli/view.h"
#include "commands/layers.h"
#include "term/json_document.h"

namespace quillmar::commands {

struct ShownTrace {
    GlobalSettings settings;
    std::string projectName;
    Application application;
    // Decoded without its span list, which the text never shows: the list is
    // most of a large trace's decoding time.
    Trace withoutSpans;
    // Where the span list stands in the body, when decoding met it once and
    // plainly: the document copies the spans from there without reading
    // the body whole again.
    std::optional<std::string_view> spansText;
};

// `body`: the detailed summary the trace was decoded from; the document
// decodes it again, whole.
cli::ViewPtr traceShowView(ShownTrace shown, std::string body);

// Writes the member `spans` (key and value, or nothing) from elsewhere than
// the trace record.
using SpanListWriter = std::function<void(wire::Writer&)>;

// The trace's members, its bottlenecks by impact with their related calls and
// spans as the text view lists them, and the follow-up commands it suggests.
// With `writeSpans`, the span list is written by it instead of from the record.
void writeTraceJson(JsonDocument& document, const Trace& trace, const SpanListWriter& writeSpans = {});

// The document of `trace show`: the trace, and whether the AI Agents beta is
// on for its organization.
void writeShownTraceJson(JsonDocument& document, const Trace& trace, const GlobalSettings& settings,
                         const Application& application, const SpanListWriter& writeSpans = {});

}  // namespace quillmar::commands
