/*
 * Renders the bottleneck section of a trace summary and provides the value formats it uses.
 * renderTraceBottlenecks orders bottlenecks by impact and prints each one as a heading, type,
 * impact, description and detail items taken from its args. It then prints the related calls and
 * related spans, each list capped at kMaxTraceBottleneckRelatedEntries.
 * traceBottleneckRelatedCalls takes the typed RelatedCalls list when it is not empty. Otherwise it
 * rebuilds the calls from the args.relatedCalls object, which is why
 * formatTraceBottleneckDetailItems leaves that key out.
 */
#include "commands/trace/bottlenecks.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "commands/trace/follow_ups.h"
#include "term/style.h"
#include "util/strings.h"
#include "wire/any.h"

namespace quillmar::commands {

namespace {

// An array arg shows at most three elements and then a count. Five elements render as "a, b, c,
// and 2 more".
constexpr size_t kMaxListedArgValues = 3;

// Fallback text for values with no special format, such as objects: compact JSON written through
// wire::Writer.
std::string compactJson(const wire::Any& value) {
    wire::Writer writer;
    wire::writeNode(writer, value);
    return writer.take();
}

// A number, or the "wt" member of an object (nested objects allowed).
std::optional<double> traceBottleneckRelatedCallTimeUs(const wire::Any& value) {
    // Descends through nested "wt" members, so {"wt":{"wt":1500}} yields 1500. An object without
    // "wt", or a leaf that is not a number (a string, for example), yields nullopt.
    const wire::Any* node = &value;
    while (node->is_object()) {
        auto wt = node->find("wt");
        if (wt == node->end()) return std::nullopt;
        node = &*wt;
    }
    if (node->is_number()) return node->get<double>();
    return std::nullopt;
}

// Only non-empty lines get the indent, so blank lines between paragraphs carry no trailing spaces.
std::string indentTraceBottleneckText(const std::string& text, std::string_view indent) {
    std::vector<std::string> lines = splitLines(text);
    for (std::string& line : lines) {
        if (!line.empty()) line.insert(0, indent);
    }
    return join(lines, "\n");
}

// Drops the '\r' of each CRLF pair so Windows line endings don't reach the terminal. A lone '\r'
// is kept. The result is then trimmed of surrounding whitespace.
std::string normalizeDescription(const std::string& description) {
    std::string text;
    text.reserve(description.size());
    for (size_t i = 0; i < description.size(); ++i) {
        if (description[i] == '\r' && i + 1 < description.size() && description[i + 1] == '\n') continue;
        text += description[i];
    }
    return std::string(trimSpace(text));
}

void renderTraceBottleneckRelatedCalls(Output& out, const std::string& traceId, const TraceBottleneck& bottleneck,
                                       std::string_view headingIndent, std::string_view listIndent) {
    // These calls are already sorted largest time first. The loop only caps how many are printed.
    auto calls = traceBottleneckRelatedCalls(bottleneck);
    if (calls.empty()) return;
    std::string rendered = fmt::format("\n{}Related calls:\n", headingIndent);
    for (size_t i = 0; i < calls.size() && i < kMaxTraceBottleneckRelatedEntries; ++i) {
        rendered += fmt::format("{}* {} | {} | {}\n", listIndent, calls[i].Name,
                           formatTraceBottleneckTimeUs(static_cast<double>(calls[i].ResponseTimeUs)),
                           terminalDim(formatTraceCallCommand(traceId, calls[i].Name)));
    }
    out.write(rendered);
}

void renderTraceBottleneckRelatedSpans(Output& out, const std::string& traceId, const TraceBottleneck& bottleneck,
                                       std::string_view headingIndent, std::string_view listIndent) {
    if (bottleneck.RelatedSpans.empty()) return;
    // Copies the spans so they can be sorted without touching the bottleneck. stable_sort keeps
    // spans with equal times in backend order.
    std::vector<TraceBottleneckRelatedSpan> spans(bottleneck.RelatedSpans.begin(), bottleneck.RelatedSpans.end());
    std::stable_sort(spans.begin(), spans.end(),
                     [](const auto& a, const auto& b) { return a.ResponseTimeUs > b.ResponseTimeUs; });
    std::string rendered = fmt::format("\n{}Related spans:\n", headingIndent);
    for (size_t i = 0; i < spans.size() && i < kMaxTraceBottleneckRelatedEntries; ++i) {
        // A span without a name is listed by its ID, which is also what the follow-up command
        // uses.
        rendered += fmt::format("{}* {} | {} | {}\n", listIndent, spans[i].Name.empty() ? spans[i].Id : spans[i].Name,
                           formatTraceBottleneckTimeUs(static_cast<double>(spans[i].ResponseTimeUs)),
                           terminalDim(formatTraceSpanCommand(traceId, spans[i].Id)));
    }
    out.write(rendered);
}

void renderTraceBottleneck(Output& out, const std::string& traceId, const TraceBottleneck& bottleneck) {
    // The heading falls back to the type when the label is empty.
    std::string rendered = "\n" + terminalBold(bottleneck.Label.empty() ? bottleneck.Type : bottleneck.Label) + "\n";
    rendered += fmt::format("  Type:    {}\n", bottleneck.Type);
    rendered += fmt::format("  Impact:  {}\n", formatTraceBottleneckImpact(bottleneck.Impact));
    if (std::string description = normalizeDescription(bottleneck.Description); !description.empty())
        rendered += "\n" + indentTraceBottleneckText(description, "  ") + "\n";
    if (auto items = formatTraceBottleneckDetailItems(bottleneck); !items.empty()) {
        rendered += "\n  Details:\n";
        for (const std::string& item : items) rendered += "    * " + item + "\n";
    }
    out.write(rendered);
    // Related calls and spans are written after the main block, each starting with its own blank
    // line and heading.
    renderTraceBottleneckRelatedCalls(out, traceId, bottleneck, "  ", "    ");
    renderTraceBottleneckRelatedSpans(out, traceId, bottleneck, "  ", "    ");
}

}  // namespace

// Sorts pointers instead of copies. stable_sort keeps bottlenecks with equal impact in their trace
// order. The title counts every bottleneck.
void renderTraceBottlenecks(Output& out, const Trace& trace) {
    if (trace.Bottlenecks.empty()) return;
    printCommandSectionTitle(out, fmt::format("Bottlenecks ({})", trace.Bottlenecks.size()));
    std::vector<const TraceBottleneck*> sorted;
    for (const auto& bottleneck : trace.Bottlenecks) sorted.push_back(&bottleneck);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a->Impact > b->Impact; });
    for (const TraceBottleneck* bottleneck : sorted) renderTraceBottleneck(out, trace.Id, *bottleneck);
}

// Impact is a fraction, so 0.4567 becomes 45.67 and prints as "45.7%".
std::string formatTraceBottleneckImpact(double impact) { return fmt::format("{:.1f}%", impact * 100); }

// Examples: 123456 us is 123.456 ms and prints "123 ms"; 12345 us prints "12.3 ms"; 1234 us prints
// "1.23 ms".
std::string formatTraceBottleneckTimeUs(double microseconds) {
    double milliseconds = microseconds / 1000;
    if (milliseconds >= 100) return fmt::format("{:.0f} ms", milliseconds);
    if (milliseconds >= 10) return fmt::format("{:.1f} ms", milliseconds);
    return fmt::format("{:.2f} ms", milliseconds);
}

std::string formatTraceBottleneckNumber(double value) {
    // 3.0 prints "3"; 2.5 prints "2.50".
    if (value == std::trunc(value)) return fmt::format("{:.0f}", value);
    return fmt::format("{:.2f}", value);
}

std::string formatTraceBottleneckArgValue(std::string_view key, const wire::Any& value) {
    switch (value.type()) {
        case wire::Any::value_t::null:
            return "null";
        case wire::Any::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case wire::Any::value_t::number_integer:
        case wire::Any::value_t::number_unsigned:
        case wire::Any::value_t::number_float: {
            double number = value.get<double>();
            // Only the top-level "wt" and "uio" keys are read as microseconds. Array elements are
            // formatted with an empty key, so numbers inside a "wt" array print as plain numbers.
            if (key == "wt" || key == "uio") return formatTraceBottleneckTimeUs(number);
            return formatTraceBottleneckNumber(number);
        }
        case wire::Any::value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            // An empty string prints as "" so the detail line does not end in a blank.
            return text.empty() ? "\"\"" : text;
        }
        case wire::Any::value_t::array: {
            std::vector<std::string> parts;
            for (size_t i = 0; i < value.size() && i < kMaxListedArgValues; ++i)
                parts.push_back(formatTraceBottleneckArgValue("", value[i]));
            if (value.size() > kMaxListedArgValues)
                parts.push_back(fmt::format("and {} more", value.size() - kMaxListedArgValues));
            return join(parts, ", ");
        }
        default:
            return compactJson(value);
    }
}

std::vector<std::string> formatTraceBottleneckDetailItems(const TraceBottleneck& bottleneck) {
    std::vector<std::string> items;
    // Keys come in the container's iteration order. relatedCalls is skipped because
    // renderTraceBottleneckRelatedCalls prints it as its own list.
    for (const auto& [key, value] : bottleneck.Args) {
        if (key == "relatedCalls") continue;
        items.push_back(key + ": " + formatTraceBottleneckArgValue(key, value));
    }
    return items;
}

std::vector<TraceBottleneckRelatedCall> traceBottleneckRelatedCalls(const TraceBottleneck& bottleneck) {
    std::vector<TraceBottleneckRelatedCall> calls;
    // The typed list wins whenever it is non-empty. args.relatedCalls is used only when that list
    // is empty and the arg is an object that maps call names to a number or a "wt" holder.
    if (!bottleneck.RelatedCalls.empty()) {
        calls.assign(bottleneck.RelatedCalls.begin(), bottleneck.RelatedCalls.end());
    } else if (auto named = bottleneck.Args.find("relatedCalls");
               named != bottleneck.Args.end() && named->second.is_object()) {
        for (const auto& [name, value] : named->second.items()) {
            auto time = traceBottleneckRelatedCallTimeUs(value);
            // The 9e18 bound keeps the cast inside int64_t, whose maximum is about 9.22e18. NaN
            // fails the comparison, so entries without a usable time are dropped.
            if (time && std::fabs(*time) < 9e18) calls.push_back({name, static_cast<int64_t>(*time)});
        }
    }
    // Sorted largest time first. Ties keep their source order: the typed list's order, or the
    // object's iteration order.
    std::stable_sort(calls.begin(), calls.end(),
                     [](const auto& a, const auto& b) { return a.ResponseTimeUs > b.ResponseTimeUs; });
    return calls;
}

}  // namespace quillmar::commands
