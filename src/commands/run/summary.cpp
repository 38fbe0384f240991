/*
 * Waits for a run's traces from the backend, prints or encodes them, and keeps the run history
 * alongside. awaitTraces polls once a second for up to waitSeconds attempts. It prints a link when
 * it gives up or a fetch fails, and it seeds the trace cache with the first trace that arrives.
 * renderRunResults then prints either the JSON document or the text summary, and writes the traces
 * into the per-project history, capped at 100 entries.
 */
#include "commands/run/summary.h"
#include "commands/layers.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <fmt/format.h>

#include "backend/traces.h"
#include "commands/run/repeat_view.h"
#include "commands/run/trace_metrics.h"
#include "commands/trace/summary.h"
#include "term/json_document.h"
#include "term/style.h"
#include "backend/trace_cache.h"

namespace quillmar::commands {

namespace {
constexpr size_t kRunHistoryLimit = 100;


// Shown when waiting ran out. It links to the trace list filtered by the run's reference, passed
// as cid.
void printTraceStatusLink(Output& out, const GlobalSettings& settings, const std::string& projectName, const std::string& reference) {
    printCommandSectionTitle(out, "Trace Status");
    out.line(terminalDim("Your traces haven't been processed yet and we stopped waiting."));
    out.line(terminalDim(terminalURL(fmt::format("{}/o/{}/traces?cid={}", settings.Endpoint(), projectName, reference))));
}

// Prints the fetch error as given, then a link to the project's trace list; parseType is 1 here.
void printTraceListLink(Output& out, const GlobalSettings& settings, const std::string& projectName, const std::string& error) {
    out.write(error);
    printCommandSectionTitle(out, "Trace Details:");
    out.line(terminalDim(terminalURL(fmt::format("{}/o/{}/traces?parseType={}", settings.Endpoint(), projectName, 1))));
}

// Only repeated runs or judged budgets need the combined document. A plain run prints the backend
// answer as it came.
bool extendsTheDocument(const runResults& results) { return results.repeated || !results.budgets.empty(); }

void printRunJson(Output& out, const runResults& results) {
    if (!extendsTheDocument(results)) {
        // A plain run has a single answer, so the first answer is the whole result.
        out.write(wire::encode(results.answers.front(), wire::Indent::TwoBlanks));
        return;
    }
    wire::List<Trace> traces;
    for (const auto& answer : results.answers) traces.insert(traces.end(), answer.Traces.begin(), answer.Traces.end());
    JsonDocument document(wire::Indent::TwoBlanks);
    document.member("traces", traces);
    if (results.repeated) document.member("repeat", summarizeRuns(judgedTraces(results.answers)));
    if (!results.budgets.empty()) {
        document.member("budgets", wire::List<BudgetResult>(results.budgets.begin(), results.budgets.end()));
        document.member("budgetsPassed", allBudgetsPassed(results.budgets));
    }
    out.write(document.finish());
}

}  // namespace

wire::List<Trace> prependRunHistory(const wire::List<Trace>& history, const Trace& trace) {
    wire::List<Trace> out;
    out.reserve(history.size() + 1);
    out.push_back(trace);
    out.front().Spans.clear();
    out.insert(out.end(), history.begin(), history.end());
    return out;
}

void printProgramOutputHint(Output& out, const std::string& projectName) {
    printCommandSectionTitle(out, "Program Output");
    out.line(terminalDim(fmt::format(
        "Re-run this command with the output flag 'quillmar run -o {} ...' to see the output of the profiled program.",
        projectName)));
}

awaitedTraces awaitTraces(Output& out, const GlobalSettings& settings, const std::string& projectName,
                          const Application& application, const std::string& reference,
                          const runSummaryOptions& options, std::string_view runNote) {
    if (options.format == "text") {
        out.write("\n" + terminalDim(fmt::format("[Quillmar] Waiting for summary from backend..{}", runNote)));
        out.flush();
    }
    awaitedTraces awaited;
    // Each attempt sleeps a second before fetching and the loop stops once traces arrive. So
    // waitSeconds 5 allows at most five fetches, and 0 fetches nothing and falls through to the
    // status link.
    for (int attempt = 0; attempt < options.waitSeconds && awaited.answer.Traces.empty(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        auto traces = backend::FetchTraces(settings, application, reference);
        // A failed request stops waiting at once, without retrying.
        if (!traces) {
            printTraceListLink(out, settings, projectName, traces.errorText());
            awaited.outcome = traceWait::RequestFailed;
            return awaited;
        }
        // Each fetch replaces the answer; an answer with no traces keeps the loop going.
        awaited.answer = std::move(*traces);
    }
    // When nothing arrived, the outcome is not set to Arrived, and the status link and the output
    // hint are printed here.
    if (awaited.answer.Traces.empty()) {
        printTraceStatusLink(out, settings, projectName, reference);
        if (!options.showsProgramOutput) printProgramOutputHint(out, projectName);
        return awaited;
    }
    // Only the first trace of the answer is put into the cache.
    backend::SeedTraceCache(application, awaited.answer.Traces.front());
    awaited.outcome = traceWait::Arrived;
    return awaited;
}

std::vector<Trace> judgedTraces(const std::vector<TraceResponse>& answers) {
    std::vector<Trace> traces;
    for (const auto& answer : answers) traces.push_back(answer.Traces.front());
    return traces;
}

void renderRunResults(Output& out, const GlobalSettings& settings, const std::string& projectName,
                      const runResults& results, const runSummaryOptions& options) {
    if (options.format == "json") {
        printRunJson(out, results);
        return;
    }
    RunHistory history = GetRunHistory();
    const wire::List<Trace> appRunHistory = history[projectName];
    const traceRenderOptions renderOptions{options.showDetails};

    if (results.repeated) {
        const std::vector<Trace> traces = judgedTraces(results.answers);
        // Repeated runs show only the median run's trace in full, followed by the spread of all
        // runs.
        renderTraceOutput(out, settings, projectName, traces[medianTraceIndex(traces)], appRunHistory, renderOptions);
        renderRunSpread(out, summarizeRuns(traces));
    } else {
        for (const auto& trace : results.answers.front().Traces)
            renderTraceOutput(out, settings, projectName, trace, appRunHistory, renderOptions);
    }
    if (!results.budgets.empty()) renderBudgets(out, results.budgets, results.repeated);
    if (!options.showsProgramOutput) printProgramOutputHint(out, projectName);

    wire::List<Trace> newRunHistory = appRunHistory;
    // Answers are put in front in order, so the last run's traces end up first.
    for (const auto& answer : results.answers)
        for (const auto& trace : answer.Traces) newRunHistory = prependRunHistory(newRunHistory, trace);
    // The history is cut to the 100 newest entries before it is written.
    if (newRunHistory.size() > kRunHistoryLimit) newRunHistory.resize(kRunHistoryLimit);
    history[projectName] = std::move(newRunHistory);
    WriteRunHistory(history);
}

}  // namespace quillmar::commands
