/*
 * Renders the outcome of `run` and keeps the per-project run history. Both renderRunReport and
 * writeRunJson go through writeTracesJson. It emits a single answer's own fields or, when runs
 * were repeated or budgets were judged, a combined document. renderTraceSummary prints the traces
 * and then rewrites the history file. Neither output shows traces when the report carries a
 * reason.
 */
#include "commands/run/run_view.h"

#include <fmt/format.h>

#include "commands/run/repeat_view.h"
#include "commands/trace/recorded_time.h"
#include "commands/run/trace_metrics.h"
#include "commands/trace/summary.h"
#include "term/json_document.h"
#include "term/style.h"

namespace quillmar::commands {

namespace {

constexpr size_t kRunHistoryLimit = 100;

void writeTracesJson(JsonDocument& document, const RunResults& results) {
    // A single run without budgets keeps the backend answer's fields at the top level. Otherwise
    // the traces of every answer are flattened into one list, so that "repeat" and "budgets" can
    // sit beside it.
    if (!results.repeated && results.budgets.empty()) {
        document.fields(results.answers.front());
        return;
    }
    wire::List<Trace> traces;
    for (const auto& answer : results.answers) traces.insert(traces.end(), answer.Traces.begin(), answer.Traces.end());
    document.member("traces", traces);
    if (results.repeated) document.member("repeat", summarizeRuns(judgedTraces(results.answers)));
    if (!results.budgets.empty()) {
        document.member("budgets", wire::List<BudgetResult>(results.budgets.begin(), results.budgets.end()));
        document.member("budgetsPassed", allBudgetsPassed(results.budgets));
    }
}

void renderTraceSummary(Output& out, const RunReport& report) {
    const RunResults& results = report.results;
    RunHistory history = GetRunHistory();
    // The history is read before this run's traces are added; the summary compares against it.
    const wire::List<Trace> appRunHistory = history[report.projectName];
    const traceRenderOptions renderOptions{report.showDetails};

    if (results.repeated) {
        const std::vector<Trace> traces = judgedTraces(results.answers);
        renderTraceOutput(out, report.settings, report.projectName, traces[medianTraceIndex(traces)], appRunHistory,
                          renderOptions);
        renderRunSpread(out, summarizeRuns(traces));
    } else {
        for (const auto& trace : results.answers.front().Traces)
            renderTraceOutput(out, report.settings, report.projectName, trace, appRunHistory, renderOptions);
    }
    if (!results.budgets.empty()) renderBudgets(out, results.budgets, results.repeated);
    if (!report.showsProgramOutput) printProgramOutputHint(out, report.projectName);

    wire::List<Trace> newRunHistory = appRunHistory;
    // Each trace of each answer is put in front in turn, so the last run's traces end up first. A
    // missing start time passes a zero time, which leaves RecordedAt untouched.
    for (size_t run = 0; run < results.answers.size(); ++run) {
        const UtcTime startedAt = run < results.startedAt.size() ? results.startedAt[run] : UtcTime{};
        for (const auto& trace : results.answers[run].Traces)
            newRunHistory = prependRunHistory(newRunHistory, trace, startedAt);
    }
    // Only the 100 newest entries are kept; for example, 99 old entries plus 3 new ones become
    // 100.
    if (newRunHistory.size() > kRunHistoryLimit) newRunHistory.resize(kRunHistoryLimit);
    history[report.projectName] = std::move(newRunHistory);
    WriteRunHistory(history);
}

}  // namespace

cli::ViewPtr runView(RunReport report) { return cli::makeView(std::move(report), renderRunReport, writeRunJson); }

void renderRunReport(Output& out, const RunReport& report) {
    // A report with a reason prints nothing, because the notices printed during the run already
    // said why.
    if (!report.reason.empty()) return;
    if (report.format == "json") {
        JsonDocument document(wire::Indent::TwoBlanks, wire::Escaping::HtmlSafe);
        writeTracesJson(document, report.results);
        out.write(document.finish());
        return;
    }
    renderTraceSummary(out, report);
}

void writeRunJson(JsonDocument& document, const RunReport& report) {
    if (report.reason.empty()) {
        writeTracesJson(document, report.results);
        return;
    }
    document.member("profiled", report.profiled).member("reason", report.reason);
    if (!report.traceStatusUrl.empty()) document.member("traceStatusUrl", report.traceStatusUrl);
}

std::vector<Trace> judgedTraces(const std::vector<TraceResponse>& answers) {
    std::vector<Trace> traces;
    // front() is taken from each answer, so every answer must hold at least one trace.
    for (const auto& answer : answers) traces.push_back(answer.Traces.front());
    return traces;
}

wire::List<Trace> prependRunHistory(const wire::List<Trace>& history, const Trace& trace, const UtcTime& startedAt) {
    wire::List<Trace> list;
    list.reserve(history.size() + 1);
    list.push_back(trace);
    // History entries carry no spans. RecordedAt is overwritten only when a start time is known; a
    // zero time keeps the backend's value.
    list.front().Spans.clear();
    if (!startedAt.isZero()) list.front().RecordedAt = recordedTimeText(startedAt);
    list.insert(list.end(), history.begin(), history.end());
    return list;
}

void printProgramOutputHint(Output& out, const std::string& projectName) {
    printCommandSectionTitle(out, "Program Output");
    out.line(terminalDim(fmt::format(
        "Re-run this command with the output flag 'quillmar run -o {} ...' to see the output of the profiled program.",
        projectName)));
}

}  // namespace quillmar::commands
