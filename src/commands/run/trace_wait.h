#pragma once
// After a profiled run: asking the backend for the trace it produced, once a
// second, until it arrives or the wait is over.
#include <string>
#include <string_view>

#include "backend/settings.h"
#include "backend/trace_records.h"
#include "commands/layers.h"
#include "term/output.h"

namespace quillmar::commands {

inline constexpr int kDefaultWaitSeconds = 5;

struct TraceWaitOptions {
    bool announced = true;            // the "Waiting for summary" line is printed
    bool showsProgramOutput = false;  // -o: no Program Output hint
    int seconds = kDefaultWaitSeconds;  // that many requests, one second apart
};

enum class TraceWait { Arrived, StoppedWaiting, RequestFailed };

struct AwaitedTraces {
    TraceWait outcome = TraceWait::StoppedWaiting;
    TraceResponse answer;  // with at least one trace when it arrived
    std::string error;     // why the request failed
};

// Polls once a second for up to options.seconds; the first trace that
// arrives seeds the trace cache. Says so when the request fails (the trace
// list link) or nothing arrived (the Trace Status section and the Program
// Output hint). `runNote` follows the waiting line, e.g. " (run 2 of 3)".
AwaitedTraces awaitTraces(Output& out, const GlobalSettings& settings, const std::string& projectName,
                          const Application& application, const std::string& reference,
                          const TraceWaitOptions& options, std::string_view runNote = {});

// Where the web application shows the processing state of a run's traces.
std::string traceStatusURL(const GlobalSettings& settings, const std::string& projectName,
                           const std::string& reference);

}  // namespace quillmar::commands
