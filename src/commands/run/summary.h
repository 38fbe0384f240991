#pragma once
// After a profiled command: waiting for the backend's trace summary, showing
// it (text or JSON) and remembering it in the run history.
#include <string>
#include <string_view>
#include <vector>

#include "term/output.h"
#include "backend/run_history.h"
#include "backend/settings.h"
#include "commands/layers.h"
#include "commands/run/budget_report.h"

namespace quillmar::commands {

inline constexpr int kDefaultWaitSeconds = 5;

struct runSummaryOptions {
    std::string format;         // "json", "text" or anything else (text without the waiting line)
    bool showDetails = false;   // the effective --show-details
    bool showsProgramOutput = false;  // -o
    int waitSeconds = kDefaultWaitSeconds;  // --wait: that many requests, one second apart
};

enum class traceWait { Arrived, StoppedWaiting, RequestFailed };

struct awaitedTraces {
    traceWait outcome = traceWait::StoppedWaiting;
    TraceResponse answer;  // with at least one trace when it arrived
};

// Polls once a second for up to options.waitSeconds; the first trace that
// arrives seeds the trace cache. Says so when the request fails (the trace
// list link) or nothing arrived (the Trace Status section and the Program
// Output hint). `runNote` follows the waiting line, e.g. " (run 2 of 3)".
awaitedTraces awaitTraces(Output& out, const GlobalSettings& settings, const std::string& projectName,
                          const Application& application, const std::string& reference,
                          const runSummaryOptions& options, std::string_view runNote = {});

// What arrived for the runs of one `run`, one answer per run, and the
// budgets judged against them (none when no budgets were given).
struct runResults {
    std::vector<TraceResponse> answers;
    std::vector<BudgetResult> budgets;
    bool repeated = false;  // --repeat above 1: the median trace and the spread are shown
};

// The first trace of each answer: what the budgets and the spread judge.
std::vector<Trace> judgedTraces(const std::vector<TraceResponse>& answers);

// Text: every trace of a single run (the median trace of repeated runs and
// the spread), the BUDGETS section, the Program Output hint, and the run
// history updated. JSON: the document, with "budgets", "budgetsPassed" and
// "repeat" members when they apply.
void renderRunResults(Output& out, const GlobalSettings& settings, const std::string& projectName,
                      const runResults& results, const runSummaryOptions& options);

// The trace (without its span list) in front of `history`.
wire::List<Trace> prependRunHistory(const wire::List<Trace>& history, const Trace& trace);

// The "Program Output" section pointing at -o.
void printProgramOutputHint(Output& out, const std::string& projectName);

}  // namespace quillmar::commands
