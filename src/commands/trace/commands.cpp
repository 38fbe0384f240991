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

// `trace show` takes one required trace ID and two row-limit flags. Both limits default to
// kDefaultTraceRowLimit, and 0 suppresses the matching table.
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
    // The JSON writer declared here receives only a Trace. Settings and application are passed
    // default-constructed.
    declare.json<Trace>([](JsonDocument& document, const Trace& trace) {
        writeShownTraceJson(document, trace, GlobalSettings{}, Application{});
    });
    declare.run(showTrace);
    return command;
}

// `trace span` takes two required positionals, the trace ID and then the span ID. It writes JSON
// with writeTraceSpanJson and runs showTraceSpan.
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

// `trace call` takes the trace ID and the call name. The name is sent to the backend unchanged,
// which is why the help text explains shell quoting of backslashes.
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

// `trace export` writes the trace in one of four formats, to standard output, to a file, or to an
// OTLP collector.
std::unique_ptr<cli::Command> traceExportCommandDefinition() {
    auto command = std::make_unique<cli::Command>(
        "export <trace-id>", "Export a previously collected trace to Perfetto, speedscope, flame graphs or OpenTelemetry");
    command->longText =
        "Write a previously collected trace in a format other tools read:\n"
        "  perfetto    Chrome trace-event JSON, for Perfetto (ui.perfetto.dev) and chrome://tracing\n"
        "  speedscope  speedscope's file format: the spans as a timeline, their call stacks by self time\n"
        "  folded      folded stacks (frame;frame;span self-time-us), for flame-graph tools\n"
        "  otlp        an OTLP/JSON ExportTraceServiceRequest, for OpenTelemetry collectors\n\n"
        "The trace is read like `trace show` reads it: from the local trace cache when it is\n"
        "there, else from the Quillmar backend for the currently selected project.\n\n"
        "A trace carries times relative to its start only. OTLP needs absolute times: they\n"
        "start when `quillmar run` profiled the trace (\"recorded\"), else at --start-time\n"
        "(\"given\"), else at the time of the export (\"export\"); the resource attribute\n"
        "quillmar.time_anchor says which.";
    command->example =
        "quillmar trace export --format speedscope e51d0c7a9b3f -o trace.speedscope.json\n"
        "quillmar trace export --format folded e51d0c7a9b3f | flamegraph.pl > trace.svg\n"
        "quillmar trace export --format otlp --otlp-endpoint http://127.0.0.1:4318 e51d0c7a9b3f";
    cli::Declare<TraceExportOptions> declare(*command);
    declare.argument(&TraceExportOptions::traceId, "trace-id", cli::Presence::Required);
    // --format accepts only the words in kTraceExportFormats and defaults to perfetto. toolsAllow
    // names three of the four formats, leaving out folded.
    declare.flag(&TraceExportOptions::format, "format", 0, "perfetto",
                 "Format: perfetto, speedscope, folded or otlp.")
        .oneOf(cli::words(kTraceExportFormats), "--format must be one of perfetto, speedscope, folded, or otlp")
        .toolsAllow({"perfetto", "speedscope", "otlp"});
    // exportTrace checks an empty output to decide between the view and a file write. 'o' gives
    // the flag its short form -o.
    declare.flag(&TraceExportOptions::output, "output", 'o', "",
                 "Write the export to this file (replaced atomically) instead of standard output.")
        .onlyOnCommandLine();
    // No default appears in this call. startTime is optional and is parsed in exportTrace only
    // when set.
    declare.flag(&TraceExportOptions::startTime, "start-time", 0,
                 "otlp: when the trace started (RFC 3339, such as 2026-05-01T12:00:00Z), for a trace not profiled "
                 "by `quillmar run` here.");
    declare.flag(&TraceExportOptions::otlpEndpoint, "otlp-endpoint", 0, "",
                 "Send the otlp export to this OTLP/HTTP collector (POST to its /v1/traces).")
        .onlyOnCommandLine();
    // Repeatable: each KEY=VALUE becomes one entry of otlpHeaders, parsed later by
    // checkExportFlags. The flag is only accepted together with --otlp-endpoint.
    declare.flag(&TraceExportOptions::otlpHeaders, "otlp-header", 0,
                 "KEY=VALUE: a header for the collector, such as an API key (repeatable).")
        .onlyOnCommandLine();
    // JSON is enabled with no writer argument, unlike the other three subcommands.
    declare.json();
    declare.run(exportTrace);
    return command;
}

}  // namespace

// Adds the `trace` group to the root. Its subcommands are added in the order show, span, call,
// export, and the group is placed in the Additional help group.
void registerTraceCommands(cli::Command& root) {
    auto group = std::make_unique<cli::Command>("trace", "Inspect previously collected traces");
    group->addCommand(traceShowCommandDefinition());
    group->addCommand(traceSpanCommandDefinition());
    group->addCommand(traceCallCommandDefinition());
    group->addCommand(traceExportCommandDefinition());
    cli::addRootCommand(root, cli::HelpGroup::Additional, 45, std::move(group));
}

}  // namespace quillmar::commands
