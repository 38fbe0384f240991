/*
 * Prints one trace in one of two forms chosen by traceRenderOptions. The plain form shows a field
 * summary and per-layer times, comparison links and a hint to the detailed command. The detailed
 * form prints the backend's Markdown with headings restyled, or the plain summary when there is no
 * Markdown. It then adds bottlenecks, comparison links and follow-up commands for the top spans
 * and calls. Comparison links come from the run history, filtered to the same transaction.
 */
#include "commands/trace/summary.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include "commands/trace/bottlenecks.h"
#include "commands/trace/follow_ups.h"
#include "term/fields.h"
#include "term/style.h"

namespace quillmar::commands {

namespace {

// Upper bound on the comparison links printed for one trace; later matches in the history are
// dropped.
constexpr size_t kMaxComparisonLinks = 5;

void renderTraceSummary(Output& out, const Trace& trace) {
    printCommandSectionTitle(out, "Trace Summary");
    // The Span ID row is added only when the trace carries one; a blank line separates these rows
    // from the time rows.
    std::vector<IssueField> about{{"Transaction", trace.Transaction}, {"Trace URL", terminalURL(trace.Url)}};
    if (!trace.SpanId.empty()) about.push_back({"Span ID", trace.SpanId});
    renderIssueFields(out, "  ", about);
    out.write("\n");

    std::vector<IssueField> times{{"Total", fmt::format("{} ms", trace.WallTime)}};
    // After the Total row, one row per entry of Layers follows in the map's iteration order, each
    // labelled through layerLabel.
    for (const auto& [key, milliseconds] : trace.Layers) times.push_back({layerLabel(key), fmt::format("{} ms", milliseconds)});
    renderIssueFields(out, "  ", times);
}

void renderTraceBody(Output& out, const Trace& trace) {
    // Without Markdown, the detailed body falls back to the same summary the plain form prints.
    if (trace.Markdown.empty()) {
        renderTraceSummary(out, trace);
        return;
    }
    if (!trace.SpanId.empty()) out.write(fmt::format("\nSpan ID: {}\n", trace.SpanId));
    std::string text = "\n" + formatTraceMarkdown(trace.Markdown) + "\n\n";
    out.write(text);
}

void renderTraceComparisonLinks(Output& out, const GlobalSettings& settings, const std::string& projectName, const Trace& trace,
                                const wire::List<Trace>& runHistory) {
    size_t printed = 0;
    for (const Trace& earlier : runHistory) {
        // Skips the trace itself and any run of a different transaction.
        if (earlier.Id == trace.Id || earlier.Transaction != trace.Transaction) continue;
        // The title is printed just before the first link, so a history with no match prints no
        // section at all.
        if (printed == 0) printCommandSectionTitle(out, "Compare against previous traces");
        std::string address =
            fmt::format("{}/o/{}/trace/{}/compare/{}", settings.Endpoint(), projectName, trace.Id, earlier.Id);
        out.write(terminalDim(fmt::format("* of {} ms: {}", earlier.WallTime, terminalURL(address))) + "\n");
        // Stops once five links are out, even if more history entries would match.
        if (++printed == kMaxComparisonLinks) break;
    }
}

void renderTraceSpanSuggestions(Output& out, const Trace& trace) {
    if (trace.TopSpanIds.empty()) return;
    printCommandSectionTitle(out, "Inspect top spans");
    // Each top span becomes a dimmed "trace span" command line built from the trace ID and the
    // span ID.
    for (const std::string& spanId : trace.TopSpanIds)
        out.write(terminalDim("* " + formatTraceSpanCommand(trace.Id, spanId)) + "\n");
}

void renderTraceCallSuggestions(Output& out, const Trace& trace) {
    if (trace.TopCallNames.empty()) return;
    printCommandSectionTitle(out, "Inspect top calls");
    // Each top call name becomes a dimmed "trace call" command line built from the trace ID and
    // that name.
    for (const std::string& callName : trace.TopCallNames)
        out.write(terminalDim("* " + formatTraceCallCommand(trace.Id, callName)) + "\n");
}

}  // namespace

std::string formatTraceMarkdown(std::string_view markdown) {
    // A heading line with the line break that ends it; "\s+" may run across
    // line breaks, as in the backend's own rendering.
    static const RE2 heading("(?m)^#+\\s+(.*)$\\n");
    std::string rendered;
    // About one eighth of spare room is reserved for the longer section titles; for example 800
    // bytes of Markdown reserve 900. This is only a capacity hint.
    rendered.reserve(markdown.size() + markdown.size() / 8);
    re2::StringPiece text(markdown.data(), markdown.size());
    re2::StringPiece match[2];
    size_t position = 0;
    // The regex needs a line break after the heading text, so a heading on a final line without a
    // trailing line break stays as plain text.
    while (position < text.size() &&
           heading.Match(text, position, text.size(), RE2::UNANCHORED, match, 2)) {
        // The match's offset in the input comes from pointer arithmetic against the start of the
        // text piece.
        size_t start = static_cast<size_t>(match[0].data() - text.data());
        // Text between the previous match and this heading is copied unchanged.
        rendered.append(markdown.substr(position, start - position));
        rendered += commandSectionTitle(std::string_view(match[1].data(), match[1].size()));
        // Moves past the whole heading, its line break included, so the next search starts on the
        // following line.
        position = start + match[0].size();
    }
    // Whatever follows the last heading, or the whole input when none matched, is appended as is.
    rendered.append(markdown.substr(position));
    return rendered;
}

void renderTraceOutput(Output& out, const GlobalSettings& settings, const std::string& projectName, const Trace& trace,
                       const wire::List<Trace>& runHistory, traceRenderOptions options) {
    // The detailed form runs five parts in a fixed order, and each of the last four prints nothing
    // when it has no data.
    if (options.showMarkdown) {
        renderTraceBody(out, trace);
        renderTraceBottlenecks(out, trace);
        renderTraceComparisonLinks(out, settings, projectName, trace, runHistory);
        renderTraceSpanSuggestions(out, trace);
        renderTraceCallSuggestions(out, trace);
        return;
    }
    // The plain form never shows bottlenecks or the span and call suggestions; it ends with the
    // command that prints the detailed form.
    renderTraceSummary(out, trace);
    renderTraceComparisonLinks(out, settings, projectName, trace, runHistory);
    printCommandSectionTitle(out, "Trace details");
    out.write(terminalDim(formatTraceShowCommand(trace.Id)) + "\n");
}

}  // namespace quillmar::commands
