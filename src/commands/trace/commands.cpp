// The `trace` command group: earlier traces, their spans and calls.
#include "backend/trace_cache.h"
#include "cli/declare.h"
#include "cli/root.h"
#include "commands/registry.h"
#include "commands/trace/trace.h"
#include "commands/trace/call_view.h"
#include "commands/trace/show_view.h"
#include "commands/trace/span_view.h"

namespace quillmar::commands {

namespace {

using backend::kDefaultTraceRowLimit;

std::unique_ptr<cli::Command> traceShowCommandDefinition() {
    auto command = std::make_unique<cli::Command>("show <trace-id>",
                                                  "Render the CLI trace summary for a previously collected trace");
    command->longText =
        "Render the same CLI trace summary for a previously collected trace.\n\n"
        "The trace is loaded from the Quillmar backend for the currently selected\n"
        "project.";
    cli::Declare<TraceShowOptions> declare(*command);
    declare.argument(&TraceShowOptions::traceId, "trace-id", cli::Presence::Required);
    declare.flag(&TraceShowOptions::spanLimit, "span-limit", 0, kDefaultTraceRowLimit,
                 "Number of span rows to include in markdown output. Use 0 to suppress the span table.")
        .between(0, std::nullopt, "Flag --span-limit must be greater than or equal to 0.");
    declare.flag(&TraceShowOptions::callLimit, "call-limit", 0, kDefaultTraceRowLimit,
                 "Number of callgraph rows to include in markdown output. Use 0 to suppress the callgraph table.")
        .between(0, std::nullopt, "Flag --call-limit must be greater than or equal to 0.");
    declare.json<Trace>([](JsonDocument& document, const Trace& trace) {
        writeShownTraceJson(document, trace, GlobalSettings{}, Application{});
    });
    declare.run(showTrace);
    return command;
}

std::unique_ptr<cli::Command> traceSpanCommandDefinition() {
    auto command = std::make_unique<cli::Command>("span <trace-id> <span-id>",
                                                  "Render details for a span within a previously collected trace");
    command->longText =
        "Render a concise span details view for a previously collected trace span.\n\n"
        "The span is loaded from the Quillmar backend for the currently selected\n"
        "project.";
    cli::Declare<TraceSpanOptions> declare(*command);
    declare.argument(&TraceSpanOptions::traceId, "trace-id", cli::Presence::Required);
    declare.argument(&TraceSpanOptions::spanId, "span-id", cli::Presence::Required);
    declare.json(writeTraceSpanJson);
    declare.run(showTraceSpan);
    return command;
}

std::unique_ptr<cli::Command> traceCallCommandDefinition() {
    auto command = std::make_unique<cli::Command>(
        "call <trace-id> <call-name>", "Render details for a callgraph call within a previously collected trace");
    command->longText =
        "Render a concise callgraph call details view for a previously collected trace.\n\n"
        "The call is loaded from the Quillmar backend for the currently selected\n"
        "project.\n\n"
        "Quote namespaced PHP call names: shells consume unquoted backslashes.\n"
        "For example: quillmar trace call TRACE_ID 'App\\Service::run'\n"
        "The backend also accepts over-escaped namespace separators (App\\\\Service::run)\n"
        "and unique short class names such as Service::run.";
    cli::Declare<TraceCallOptions> declare(*command);
    declare.argument(&TraceCallOptions::traceId, "trace-id", cli::Presence::Required);
    declare.argument(&TraceCallOptions::callName, "call-name", cli::Presence::Required);
    declare.json(writeTraceCallJson);
    declare.run(showTraceCall);
    return command;
}

}  // namespace

void registerTraceCommands(cli::Command& root) {
    auto group = std::make_unique<cli::Command>("trace", "Inspect previously collected traces");
    group->addCommand(traceShowCommandDefinition());
    group->addCommand(traceSpanCommandDefinition());
    group->addCommand(traceCallCommandDefinition());
    cli::addRootCommand(root, cli::HelpGroup::Additional, 45, std::move(group));
}

}  // namespace quillmar::commands
