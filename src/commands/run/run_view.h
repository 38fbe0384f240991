#pragma once
// What `run` shows after the profiled command: the summary of the traces
// that arrived (as text, or as the --format json text), and the document of
// --json; or, when no trace is shown, why not.
#include <string>
#include <vector>

#include "backend/run_history.h"
#include "backend/settings.h"
#include "backend/trace_records.h"
#include "cli/view.h"
#include "commands/layers.h"
#include "commands/run/budget_report.h"
#include "util/time.h"

namespace quillmar::commands {

// What arrived for the runs of one `run`, one answer per run, and the
// budgets judged against them (none when no budgets were given).
struct RunResults {
    std::vector<TraceResponse> answers;
    std::vector<UtcTime> startedAt;  // per answer: when its command was started
    std::vector<BudgetResult> budgets;
    bool repeated = false;  // --repeat above 1: the median trace and the spread are shown
};

struct RunReport {
    GlobalSettings settings;
    std::string projectName;
    std::string format;               // --format: "json" prints the document as the text
    bool showDetails = false;         // the effective --show-details
    bool showsProgramOutput = false;  // -o
    RunResults results;
    // Why no trace is shown; empty when the traces arrived.
    std::string reason;
    bool profiled = false;       // the command ran with profiling (and no trace arrived)
    std::string traceStatusUrl;  // where a trace that did not arrive in time can be followed
};

cli::ViewPtr runView(RunReport report);

// Without a reason: with --format json the document indented by two blanks
// and without a final newline; otherwise every trace of a single run (the
// median trace of repeated runs and the spread), the BUDGETS section and the
// Program Output hint, and the traces recorded in the run history, which the
// next text summary compares against. With a reason nothing: the run's
// notices said why.
void renderRunReport(Output& out, const RunReport& report);

// The traces ("traces"), with "repeat", "budgets" and "budgetsPassed" when
// they apply; or "profiled" and "reason" (and "traceStatusUrl").
void writeRunJson(JsonDocument& document, const RunReport& report);

// The first trace of each answer: what the budgets and the spread judge.
std::vector<Trace> judgedTraces(const std::vector<TraceResponse>& answers);

// The trace (without its span list, with the time its run started) in front
// of `history`.
wire::List<Trace> prependRunHistory(const wire::List<Trace>& history, const Trace& trace, const UtcTime& startedAt);

// The "Program Output" section pointing at -o.
void printProgramOutputHint(Output& out, const std::string& projectName);

}  // namespace quillmar::commands
