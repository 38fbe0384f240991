// `quillmar trace show|span|call`: earlier traces, their spans and calls.
#include <cstdio>
#include "commands/layers.h"
#include <fmt/format.h>

#include "backend/traces.h"
#include "cli/root.h"
#include "commands/common.h"
#include "commands/registry.h"
#include "commands/setup/ai_agents_notice.h"
#include "cli/json_output.h"
#include "commands/trace/details.h"
#include "wire/skipped_member.h"
#include "commands/trace/json_view.h"
#include "commands/trace/summary.h"
#include "term/quote.h"
#include "term/style.h"
#include "backend/trace_cache.h"

namespace quillmar::commands {

namespace {

using backend::kDefaultTraceRowLimit;

// The notice for projects without the AI Agents beta, which the span and call
// views need and `trace show` mentions.
struct TraceContext {
    GlobalSettings settings;
    ResolvedApplication project;
};

TraceContext loadTraceContext() {
    GlobalSettings settings = loadSettings();
    ResolvedApplication project = resolveProject(settings, {"", true});
    return {std::move(settings), std::move(project)};
}

// "<what> <name> was not found in trace <trace> for project <project>."
std::string notFoundInTrace(std::string_view what, const std::string& name, const std::string& traceId,
                            const std::string& project) {
    return fmt::format("{} {} was not found in trace {} for project {}.", what, goQuote(name), goQuote(traceId),
                       goQuote(project));
}

// A span the backend does not have, or one of a trace it does not have.
AskedFor askedForSpan(const std::string& spanId, const std::string& traceId, const std::string& project) {
    return {.project = project, .missing = notFoundInTrace("Span", spanId, traceId, project)};
}

// Span and call details need the AI Agents beta.
void showAiAgentsNotice(cli::Invocation& inv, const TraceContext& context) {
    if (cli::jsonRequested(inv)) {
        JsonDocument document = cli::newJsonDocument(inv);
        writeAiAgentsBeta(document, context.settings, context.project.application);
        return cli::printJson(inv, document);
    }
    printAiAgentsFeatureFlagNotice(inv.out, context.settings, false, context.project.application);
}

void checkLimit(const cli::Invocation& inv, const char* flag) {
    if (inv.flagInt(flag) < 0)
        throw cli::NewCommandError(cli::ExitStatus::BadInput, fmt::format("Flag --{} must be greater than or equal to 0.", flag));
}

void showTrace(cli::Invocation& inv) {
    Output& out = inv.out;
    checkLimit(inv, "span-limit");
    checkLimit(inv, "call-limit");
    int64_t spanLimit = inv.flagInt("span-limit");
    int64_t callLimit = inv.flagInt("call-limit");
    const std::string& traceId = inv.args.at(0);

    TraceContext context = loadTraceContext();
    const Application& application = context.project.application;
    // The text view never shows the span list: it is not even built.
    std::optional<wire::SkipMemberWhileDecoding> withoutSpans;
    if (!cli::jsonRequested(inv)) withoutSpans.emplace(std::vector<std::string_view>{"trace", "spans"});
    // Only summaries with the default limits are cached.
    auto trace = spanLimit == kDefaultTraceRowLimit && callLimit == kDefaultTraceRowLimit
                     ? backend::TraceWithCache(context.settings, application, traceId)
                     : backend::FetchTrace(context.settings, application, traceId, spanLimit, callLimit);
    if (!trace)
        throw backendFailure(trace.error(),
                             {.project = context.project.name,
                              .missing = notFoundForProject("Trace", goQuote(traceId), context.project.name)});

    if (cli::jsonRequested(inv)) {
        JsonDocument document = cli::newJsonDocument(inv);
        writeTraceJson(document, *trace);
        writeAiAgentsBeta(document, context.settings, application);
        return cli::printJson(inv, document);
    }
    renderTraceOutput(out, context.settings, context.project.name, *trace, {}, {.showMarkdown = true});
    if (!application.HasAiAgentsFeature) {
        out.write("\n");
        printAiAgentsFeatureFlagNotice(out, context.settings, false, application);
    }
}

void showSpan(cli::Invocation& inv, const std::string& traceId, const std::string& uiUrl, const TraceSpan& span) {
    if (!cli::jsonRequested(inv)) return renderTraceSpanOutput(inv.out, traceId, uiUrl, span);
    JsonDocument document = cli::newJsonDocument(inv);
    writeTraceSpanJson(document, traceId, uiUrl, span);
    cli::printJson(inv, document);
}

void showTraceSpanFromApi(cli::Invocation& inv, const TraceContext& context, const std::string& traceId,
                          const std::string& spanId) {
    auto response = backend::FetchTraceSpan(context.settings, context.project.application, traceId, spanId);
    if (!response) throw backendFailure(response.error(), askedForSpan(spanId, traceId, context.project.name));
    showSpan(inv, response->TraceId, response->UiUrl, response->Span);
}

// The trace with its span list: from the cache, else fetched and stored.
// Nothing when not even the backend's summary carries spans.
std::optional<Trace> traceWithSpans(backend::TraceCache& cache, const TraceContext& context,
                                    const std::string& traceId, const std::string& spanId) {
    const Application& application = context.project.application;
    auto cached = cache.Lookup(application, traceId);
    if (cached && cached->Spans.present()) return cached;

    auto fetched =
        backend::FetchTraceWithBody(context.settings, application, traceId, kDefaultTraceRowLimit, kDefaultTraceRowLimit);
    if (!fetched) throw backendFailure(fetched.error(), askedForSpan(spanId, traceId, context.project.name));
    if (!fetched->trace.Spans.present()) return std::nullopt;
    cache.Store(application, traceId, fetched->trace, fetched->body);
    return std::move(fetched->trace);
}

void showTraceSpan(cli::Invocation& inv) {
    const std::string& traceId = inv.args.at(0);
    const std::string& spanId = inv.args.at(1);
    TraceContext context = loadTraceContext();
    if (!context.project.application.HasAiAgentsFeature) return showAiAgentsNotice(inv, context);

    auto cache = backend::OpenTraceCache();
    if (!cache) return showTraceSpanFromApi(inv, context, traceId, spanId);

    std::optional<Trace> trace;
    try {
        trace = traceWithSpans(*cache, context, traceId, spanId);
    } catch (...) {
        (void)cache->Close();
        throw;
    }
    (void)cache->Close();
    if (!trace) return showTraceSpanFromApi(inv, context, traceId, spanId);

    const TraceSpan* span = findTraceSpan(*trace, spanId);
    if (!span) throw cli::NewCommandError(cli::ExitStatus::BadInput, askedForSpan(spanId, traceId, context.project.name).missing);
    showSpan(inv, trace->Id, traceSpanUiUrl(context.settings.Endpoint(), context.project.name, trace->Id, span->Id),
             *span);
}

void showTraceCall(cli::Invocation& inv) {
    const std::string& traceId = inv.args.at(0);
    const std::string& callName = inv.args.at(1);
    TraceContext context = loadTraceContext();
    if (!context.project.application.HasAiAgentsFeature) return showAiAgentsNotice(inv, context);

    // The name goes out as typed: the backend resolves short class names and
    // over-escaped namespace separators.
    auto response = backend::FetchTraceCall(context.settings, context.project.application, traceId, callName);
    if (!response)
        throw backendFailure(response.error(),
                             {.project = context.project.name,
                              .missing = notFoundInTrace("Call", callName, traceId, context.project.name)});
    if (!cli::jsonRequested(inv)) return renderTraceCallOutput(inv.out, response->TraceId, response->UiUrl, response->Call);
    JsonDocument document = cli::newJsonDocument(inv);
    writeTraceCallJson(document, response->TraceId, response->UiUrl, response->Call);
    cli::printJson(inv, document);
}

}  // namespace

void registerTraceCommands(cli::Command& root) {
    auto trace = std::make_unique<cli::Command>("trace", "Inspect previously collected traces");

    auto& show = trace->addCommand("show <trace-id>", "Render the CLI trace summary for a previously collected trace");
    show.longText =
        "Render the same CLI trace summary for a previously collected trace.\n\n"
        "The trace is loaded from the Quillmar backend for the currently selected\n"
        "project.";
    show.args = cli::ArgsRule::exactly(1);
    show.addIntFlag("span-limit", 0, kDefaultTraceRowLimit,
                    "Number of span rows to include in markdown output. Use 0 to suppress the span table.");
    show.addIntFlag("call-limit", 0, kDefaultTraceRowLimit,
                    "Number of callgraph rows to include in markdown output. Use 0 to suppress the callgraph table.");
    show.handler = showTrace;
    cli::addJsonFlags(show);

    auto& span = trace->addCommand("span <trace-id> <span-id>",
                                   "Render details for a span within a previously collected trace");
    span.longText =
        "Render a concise span details view for a previously collected trace span.\n\n"
        "The span is loaded from the Quillmar backend for the currently selected\n"
        "project.";
    span.args = cli::ArgsRule::exactly(2);
    span.handler = showTraceSpan;
    cli::addJsonFlags(span);

    auto& call = trace->addCommand("call <trace-id> <call-name>",
                                   "Render details for a callgraph call within a previously collected trace");
    call.longText =
        "Render a concise callgraph call details view for a previously collected trace.\n\n"
        "The call is loaded from the Quillmar backend for the currently selected\n"
        "project.\n\n"
        "Quote namespaced PHP call names: shells consume unquoted backslashes.\n"
        "For example: quillmar trace call TRACE_ID 'App\\Service::run'\n"
        "The backend also accepts over-escaped namespace separators (App\\\\Service::run)\n"
        "and unique short class names such as Service::run.";
    call.args = cli::ArgsRule::exactly(2);
    call.handler = showTraceCall;
    cli::addJsonFlags(call);

    cli::addRootCommand(root, cli::HelpGroup::Additional, 45, std::move(trace));
}

}  // namespace quillmar::commands
