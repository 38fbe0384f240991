#include "commands/run/summary.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <fmt/format.h>

#include "backend/traces.h"
#include "commands/trace/summary.h"
#include "term/style.h"
#include "tracecache/trace_cache.h"

namespace quillmar::commands {

namespace {
constexpr int kTraceAttempts = 5;
constexpr size_t kRunHistoryLimit = 100;

void printLine(const std::string& text) { std::fputs((text + "\n").c_str(), stdout); }

void printTraceStatusLink(const GlobalSettings& settings, const std::string& projectName, const std::string& reference) {
    printCommandSectionTitle("Trace Status");
    printLine(terminalDim("Your traces haven't been processed yet and we stopped waiting."));
    printLine(terminalDim(terminalURL(fmt::format("{}/o/{}/traces?cid={}", settings.Endpoint(), projectName, reference))));
}

void printTraceListLink(const GlobalSettings& settings, const std::string& projectName, const std::string& error) {
    std::fputs(error.c_str(), stdout);
    printCommandSectionTitle("Trace Details:");
    printLine(terminalDim(terminalURL(fmt::format("{}/o/{}/traces?parseType={}", settings.Endpoint(), projectName, 1))));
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

void printProgramOutputHint(const std::string& projectName) {
    printCommandSectionTitle("Program Output");
    printLine(terminalDim(fmt::format(
        "Re-run this command with the output flag 'quillmar run -o {} ...' to see the output of the profiled program.",
        projectName)));
}

void awaitTraceSummary(const GlobalSettings& settings, const std::string& projectName, const Application& application,
                       const std::string& reference, const runSummaryOptions& options) {
    if (options.format == "text") {
        std::fputs(("\n" + terminalDim("[Quillmar] Waiting for summary from backend..")).c_str(), stdout);
        std::fflush(stdout);
    }
    RunHistory history = GetRunHistory();
    const wire::List<Trace> appRunHistory = history[projectName];

    TraceResponse answer;
    for (int attempt = 0; attempt < kTraceAttempts && answer.Traces.empty(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        auto traces = profiler::Traces(settings, application, reference);
        if (!traces) {
            printTraceListLink(settings, projectName, traces.errorText());
            return;
        }
        answer = std::move(*traces);
    }
    if (answer.Traces.empty()) {
        printTraceStatusLink(settings, projectName, reference);
        if (!options.showsProgramOutput) printProgramOutputHint(projectName);
        return;
    }

    profiler::SeedTraceCache(application, answer.Traces.front());
    if (options.format == "json") {
        std::fputs(wire::encode(answer, wire::Indent::TwoBlanks).c_str(), stdout);
        return;
    }

    wire::List<Trace> newRunHistory = appRunHistory;
    for (const auto& trace : answer.Traces) {
        renderTraceOutput(settings, projectName, trace, appRunHistory, traceRenderOptions{options.showDetails});
        newRunHistory = prependRunHistory(newRunHistory, trace);
    }
    if (!options.showsProgramOutput) printProgramOutputHint(projectName);
    if (newRunHistory.size() > kRunHistoryLimit) newRunHistory.resize(kRunHistoryLimit);
    history[projectName] = std::move(newRunHistory);
    WriteRunHistory(history);
}

}  // namespace quillmar::commands
