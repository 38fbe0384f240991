#pragma once
// The point in time an exported trace starts at. A trace record carries no
// time of its own: spans are microseconds from the trace's start.
#include <string>

#include "util/time.h"

namespace quillmar::traceexport {

struct TimeAnchor {
    enum class Source {
        Recorded,  // when `run` started the profiled command (the run history)
        Given,     // --start-time
        Export,    // the time of the export: no better time was known
    };
    Source source = Source::Export;
    UtcTime time;
};

// "recorded", "given" or "export": the value of the quillmar.time_anchor attribute.
std::string anchorName(TimeAnchor::Source source);

}  // namespace quillmar::traceexport
