#include "commands/run/summary.h"
#include "commands/layers.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include <fmt/format.h>

#include "backend/traces.h"
#include "commands/trace/summary.h"
#include "term/style.h"
#include "backend/trace_cache.h"

namespace quillmar::commands {

namespace {
constexpr int kTraceAttempts = 5;
constexpr size_t kRunHistoryLimit = 100;


void printTraceStatusLink(Output& out, const GlobalSettings& settings, const std::string& projectName, const std::string& reference) {
    printCommandSectionTitle(out, "Trace Status");
    out.line(terminalDim("Your traces haven't been processed yet and we stopped waiting."));
    out.line(terminalDim(terminalURL(fmt::format("{}/o/{}/traces?cid={}", settings.Endpoint(), projectName, reference))));
}

void printTraceListLink(Output& out, const GlobalSettings& settings, const std::string& projectName, const std::string& error) {
    out.write(error);
    printCommandSectionTitle(out, "Trace Details:");
    out.line(terminalDim(terminalURL(fmt::format("{}/o/{}/traces?parseType={}", settings.Endpoint(), projectName, 1))));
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

void awaitTraceSummary(Output& out, const GlobalSettings& settings, const std::string& projectName, const Application& application,
                       const std::string& reference, const runSummaryOptions& options) {
    if (options.format == "text") {
        out.write("\n" + terminalDim("[Quillmar] Waiting for summary from backend.."));
        out.flush();
    }
    RunHistory history = GetRunHistory();
    const wire::List<Trace> appRunHistory = history[projectName];

    TraceResponse answer;
    for (int attempt = 0; attempt < kTraceAttempts && answer.Traces.empty(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        auto traces = backend::FetchTraces(settings, application, reference);
        if (!traces) {
            printTraceListLink(out, settings, projectName, traces.errorText());
            return;
        }
        answer = std::move(*traces);
    }
    if (answer.Traces.empty()) {
        printTraceStatusLink(out, settings, projectName, reference);
        if (!options.showsProgramOutput) printProgramOutputHint(out, projectName);
        return;
    }

    backend::SeedTraceCache(application, answer.Traces.front());
    if (options.format == "json") {
        out.write(wire::encode(answer, wire::Indent::TwoBlanks));
        return;
    }

    wire::List<Trace> newRunHistory = appRunHistory;
    for (const auto& trace : answer.Traces) {
        renderTraceOutput(out, settings, projectName, trace, appRunHistory, traceRenderOptions{options.showDetails});
        newRunHistory = prependRunHistory(newRunHistory, trace);
    }
    if (!options.showsProgramOutput) printProgramOutputHint(out, projectName);
    if (newRunHistory.size() > kRunHistoryLimit) newRunHistory.resize(kRunHistoryLimit);
    history[projectName] = std::move(newRunHistory);
    WriteRunHistory(history);
}

}  // namespace quillmar::commands
