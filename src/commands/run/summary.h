#pragma once
// After a profiled command: waiting for the backend's trace summary, showing
// it (text or JSON) and remembering it in the run history.
#include <string>

#include "term/output.h"
#include "backend/run_history.h"
#include "backend/settings.h"
#include "commands/layers.h"

namespace quillmar::commands {

struct runSummaryOptions {
    std::string format;         // "json", "text" or anything else (text without the waiting line)
    bool showDetails = false;   // the effective --show-details
    bool showsProgramOutput = false;  // -o
};

// Polls up to five times, one second apart, then renders what arrived.
void awaitTraceSummary(Output& out, const GlobalSettings& settings, const std::string& projectName, const Application& application,
                       const std::string& reference, const runSummaryOptions& options);

// The trace (without its span list) in front of `history`.
wire::List<Trace> prependRunHistory(const wire::List<Trace>& history, const Trace& trace);

// The "Program Output" section pointing at -o.
void printProgramOutputHint(Output& out, const std::string& projectName);

}  // namespace quillmar::commands
