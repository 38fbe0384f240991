/*
 * Waits for the backend to process a run's traces and reports what happened. awaitTraces polls
 * FetchTraces once a second and stops at the first non-empty answer, at the first failed request,
 * or when the attempts run out. A failed request prints the trace list link. Running out prints
 * the Trace Status link built by traceStatusURL and, unless -o was given, the Program Output hint.
 * Only an arrival seeds the trace cache and sets Arrived; a wait that runs out keeps the default
 * StoppedWaiting.
 */
#include "commands/run/trace_wait.h"

#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "backend/trace_cache.h"
#include "backend/traces.h"
#include "commands/run/run_view.h"
#include "term/style.h"

namespace quillmar::commands {

namespace {

void printTraceStatusLink(Output& out, const std::string& url) {
    printCommandSectionTitle(out, "Trace Status");
    out.line(terminalDim("Your traces haven't been processed yet and we stopped waiting."));
    out.line(terminalDim(terminalURL(url)));
}

void printTraceListLink(Output& out, const GlobalSettings& settings, const std::string& projectName,
                        const std::string& error) {
    out.write(error);
    printCommandSectionTitle(out, "Trace Details:");
    // The link points to the project's whole trace list; the run's reference is not part of it.
    out.line(terminalDim(terminalURL(fmt::format("{}/o/{}/traces?parseType={}", settings.Endpoint(), projectName, 1))));
}

}  // namespace

std::string traceStatusURL(const GlobalSettings& settings, const std::string& projectName,
                           const std::string& reference) {
    return fmt::format("{}/o/{}/traces?cid={}", settings.Endpoint(), projectName, reference);
}

AwaitedTraces awaitTraces(Output& out, const GlobalSettings& settings, const std::string& projectName,
                          const Application& application, const std::string& reference,
                          const TraceWaitOptions& options, std::string_view runNote) {
    if (options.announced) {
        out.write("\n" + terminalDim(fmt::format("[Quillmar] Waiting for summary from backend..{}", runNote)));
        out.flush();
    }
    AwaitedTraces awaited;
    // The sleep comes before each request, so the first poll happens a second after the run. With
    // seconds at 0 or below, no request is made and the wait ends as stopped.
    for (int attempt = 0; attempt < options.seconds && awaited.answer.Traces.empty(); ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        auto traces = backend::FetchTraces(settings, application, reference);
        // A single failed request ends the wait at once, with no retry in the seconds left; its
        // text is both printed and kept in the result.
        if (!traces) {
            awaited.error = traces.errorText();
            printTraceListLink(out, settings, projectName, awaited.error);
            awaited.outcome = TraceWait::RequestFailed;
            return awaited;
        }
        awaited.answer = std::move(*traces);
    }
    if (awaited.answer.Traces.empty()) {
        printTraceStatusLink(out, traceStatusURL(settings, projectName, reference));
        if (!options.showsProgramOutput) printProgramOutputHint(out, projectName);
        return awaited;
    }
    // Only the first trace of the answer goes into the cache.
    backend::SeedTraceCache(application, awaited.answer.Traces.front());
    awaited.outcome = TraceWait::Arrived;
    return awaited;
}

}  // namespace quillmar::commands
