#include "commands/trace/summary.h"

#include <cstdio>
#include <fmt/format.h>
#include <re2/re2.h>

#include "commands/trace/bottlenecks.h"
#include "commands/trace/commands_text.h"
#include "term/fields.h"
#include "term/style.h"

namespace quillmar::commands {

namespace {

constexpr size_t kMaxComparisonLinks = 5;

void writeText(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void renderTraceSummary(const Trace& trace) {
    printCommandSectionTitle("Trace Summary");
    std::vector<IssueField> about{{"Transaction", trace.Transaction}, {"Trace URL", terminalURL(trace.Url)}};
    if (!trace.SpanId.empty()) about.push_back({"Span ID", trace.SpanId});
    renderIssueFields("  ", about);
    writeText("\n");

    std::vector<IssueField> times{{"Total", fmt::format("{} ms", trace.WallTime)}};
    for (const auto& [key, milliseconds] : trace.Layers) times.push_back({layerLabel(key), fmt::format("{} ms", milliseconds)});
    renderIssueFields("  ", times);
}

void renderTraceBody(const Trace& trace) {
    if (trace.Markdown.empty()) {
        renderTraceSummary(trace);
        return;
    }
    if (!trace.SpanId.empty()) writeText(fmt::format("\nSpan ID: {}\n", trace.SpanId));
    std::string text = "\n" + formatTraceMarkdown(trace.Markdown) + "\n\n";
    writeText(text);
}

void renderTraceComparisonLinks(const GlobalSettings& settings, const std::string& projectName, const Trace& trace,
                                const wire::List<Trace>& runHistory) {
    size_t printed = 0;
    for (const Trace& earlier : runHistory) {
        if (earlier.Id == trace.Id || earlier.Transaction != trace.Transaction) continue;
        if (printed == 0) printCommandSectionTitle("Compare against previous traces");
        std::string address =
            fmt::format("{}/o/{}/trace/{}/compare/{}", settings.Endpoint(), projectName, trace.Id, earlier.Id);
        writeText(terminalDim(fmt::format("* of {} ms: {}", earlier.WallTime, terminalURL(address))) + "\n");
        if (++printed == kMaxComparisonLinks) break;
    }
}

void renderTraceSpanSuggestions(const Trace& trace) {
    if (trace.TopSpanIds.empty()) return;
    printCommandSectionTitle("Inspect top spans");
    for (const std::string& spanId : trace.TopSpanIds)
        writeText(terminalDim("* " + formatTraceSpanCommand(trace.Id, spanId)) + "\n");
}

void renderTraceCallSuggestions(const Trace& trace) {
    if (trace.TopCallNames.empty()) return;
    printCommandSectionTitle("Inspect top calls");
    for (const std::string& callName : trace.TopCallNames)
        writeText(terminalDim("* " + formatTraceCallCommand(trace.Id, callName)) + "\n");
}

}  // namespace

std::string formatTraceMarkdown(std::string_view markdown) {
    // A heading line with the line break that ends it; "\s+" may run across
    // line breaks, as in the backend's own rendering.
    static const RE2 heading("(?m)^#+\\s+(.*)$\\n");
    std::string out;
    out.reserve(markdown.size() + markdown.size() / 8);
    re2::StringPiece text(markdown.data(), markdown.size());
    re2::StringPiece match[2];
    size_t position = 0;
    while (position < text.size() &&
           heading.Match(text, position, text.size(), RE2::UNANCHORED, match, 2)) {
        size_t start = static_cast<size_t>(match[0].data() - text.data());
        out.append(markdown.substr(position, start - position));
        out += commandSectionTitle(std::string_view(match[1].data(), match[1].size()));
        position = start + match[0].size();
    }
    out.append(markdown.substr(position));
    return out;
}

void renderTraceOutput(const GlobalSettings& settings, const std::string& projectName, const Trace& trace,
                       const wire::List<Trace>& runHistory, traceRenderOptions options) {
    if (options.showMarkdown) {
        renderTraceBody(trace);
        renderTraceBottlenecks(trace);
        renderTraceComparisonLinks(settings, projectName, trace, runHistory);
        renderTraceSpanSuggestions(trace);
        renderTraceCallSuggestions(trace);
        return;
    }
    renderTraceSummary(trace);
    renderTraceComparisonLinks(settings, projectName, trace, runHistory);
    printCommandSectionTitle("Trace details");
    writeText(terminalDim(formatTraceShowCommand(trace.Id)) + "\n");
}

}  // namespace quillmar::commands
