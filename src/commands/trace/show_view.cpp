#include "commands/trace/show_view.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "backend/trace_span_list.h"
#include "backend/traces.h"
#include "commands/common.h"
#include "commands/setup/ai_agents_notice.h"
#include "commands/trace/bottlenecks.h"
#include "commands/trace/follow_ups.h"
#include "commands/trace/summary.h"
#include "wire/transcode.h"

namespace quillmar::commands {

namespace {

// A bottleneck as the document shows it: its related calls and spans in the
// order the text shows them, and the commands that look at them.
struct ShownBottleneck {
    TraceBottleneck record;
    std::vector<CommandWords> followUps;
};

void wireEncode(wire::Writer& writer, const ShownBottleneck& shown) {
    writer.beginObject();
    wire::writeFields(writer, shown.record);
    writer.key("followUps");
    wire::writeValue(writer, shown.followUps);
    writer.endObject();
}

wire::Json wireSchema(const ShownBottleneck*) {
    wire::Json schema = wire::schemaOf<TraceBottleneck>();
    schema["properties"]["followUps"] = wire::schemaOf<std::vector<CommandWords>>();
    schema["required"].push_back("followUps");
    return schema;
}

ShownBottleneck showBottleneck(const std::string& traceId, const TraceBottleneck& bottleneck) {
    ShownBottleneck shown{bottleneck, {}};
    auto calls = traceBottleneckRelatedCalls(bottleneck);
    shown.record.RelatedCalls.assign(calls.begin(), calls.end());
    std::stable_sort(shown.record.RelatedSpans.begin(), shown.record.RelatedSpans.end(),
                     [](const auto& a, const auto& b) { return a.ResponseTimeUs > b.ResponseTimeUs; });

    for (size_t i = 0; i < shown.record.RelatedCalls.size() && i < kMaxTraceBottleneckRelatedEntries; ++i)
        shown.followUps.push_back(traceCallWords(traceId, shown.record.RelatedCalls[i].Name));
    for (size_t i = 0; i < shown.record.RelatedSpans.size() && i < kMaxTraceBottleneckRelatedEntries; ++i)
        shown.followUps.push_back(traceSpanWords(traceId, shown.record.RelatedSpans[i].Id));
    return shown;
}

class TraceShowView final : public cli::View {
public:
    TraceShowView(ShownTrace shown, std::string body) : shown_(std::move(shown)), body_(std::move(body)) {}

    void renderText(Output& out) const override {
        renderTraceOutput(out, shown_.settings, shown_.projectName, shown_.withoutSpans, {}, {.showMarkdown = true});
        if (!shown_.application.HasAiAgentsFeature) {
            out.write("\n");
            printAiAgentsFeatureFlagNotice(out, shown_.settings, false, shown_.application);
        }
    }

    void writeJson(JsonDocument& document) const override {
        // The document is about as long as the body it is made from.
        const size_t bodySize = body_.size();
        document.writer().reserve(bodySize + bodySize / 8);
        if (writeSpansFromBody(document)) return;
        writeShownTraceJson(document, wholeTrace(), shown_.settings, shown_.application);
    }

private:
    // The span list is most of a large trace: it is written straight from
    // the body, span by span, instead of being decoded whole first. False
    // (nothing written) when the body does not name its span list plainly,
    // which the whole trace's decoding then reads as the rules say.
    bool writeSpansFromBody(JsonDocument& document) const {
        if (whole_) return false;
        if (writeSpansFromText(document)) return true;
        bool written = false;
        auto fromIndex = [&](const wire::IndexedNode& root) -> Status {
            const auto list = backend::findPlainSpanList(root);
            if (!list) return success();
            const std::optional<wire::IndexedNode>& spans = *list;
            if (spans && spans->kind() != wire::NodeKind::Array && spans->kind() != wire::NodeKind::Null)
                return success();
            written = true;
            writeShownTraceJson(document, shown_.withoutSpans, shown_.settings, shown_.application,
                                [&](wire::Writer& writer) {
                                    if (!spans || spans->kind() != wire::NodeKind::Array || spans->size() == 0) return;
                                    writer.key("spans");
                                    Status status = wire::transcode<wire::List<TraceSpan>>(writer, *spans, &backend::traceSpansPath());
                                    if (!status) throw backendFailure(status.error());
                                });
            return success();
        };
        // The body is not needed once the spans are written: its pages are
        // given back as they are.
        Status status = wire::decodeDocumentGivingBack(body_, wire::Strings::Displayable, fromIndex,
                                                       [](const wire::Json&) { return success(); });
        if (!status) throw backendFailure(status.error());
        if (written) std::string().swap(body_);
        return written;
    }

    // The same from where decoding found the span list in the body, without
    // reading the body whole again. False (nothing written) when it was
    // not found there as a list.
    bool writeSpansFromText(JsonDocument& document) const {
        // (the body is gone once the spans are written from it)
        if (body_.empty() || !shown_.spansText || !shown_.spansText->starts_with('[')) return false;
        const std::string_view spans = *shown_.spansText;
        writeShownTraceJson(document, shown_.withoutSpans, shown_.settings, shown_.application,
                            [&](wire::Writer& writer) {
                                if (spans.find_first_not_of(" \t\r\n", 1) == spans.size() - 1) return;  // []
                                writer.key("spans");
                                Status status = wire::transcodeListText<TraceSpan>(writer, spans, &backend::traceSpansPath(), &body_);
                                if (!status) throw backendFailure(status.error());
                            });
        std::string().swap(body_);
        return true;
    }

    // Decoded once, on first use; decoding takes the body, so that its memory
    // is given back before the document is written.
    const Trace& wholeTrace() const {
        if (!whole_) {
            auto decoded = DecodeTraceResponse(std::move(body_));
            if (!decoded) throw backendFailure(decoded.error());
            whole_ = std::move(*decoded);
        }
        return *whole_;
    }

    ShownTrace shown_;
    mutable std::string body_;
    mutable std::optional<Trace> whole_;
};

}  // namespace

cli::ViewPtr traceShowView(ShownTrace shown, std::string body) {
    return std::make_unique<TraceShowView>(std::move(shown), std::move(body));
}

void writeShownTraceJson(JsonDocument& document, const Trace& trace, const GlobalSettings& settings,
                         const Application& application, const SpanListWriter& writeSpans) {
    writeTraceJson(document, trace, writeSpans);
    writeAiAgentsBeta(document, settings, application);
}

void writeTraceJson(JsonDocument& document, const Trace& trace, const SpanListWriter& writeSpans) {
    if (writeSpans) {
        wire::writeFieldsReplacing(document.writer(), trace, {"bottlenecks"}, "spans",
                                   [&] { writeSpans(document.writer()); });
    } else {
        document.fieldsExcept(trace, {"bottlenecks"});
    }

    std::vector<const TraceBottleneck*> sorted;
    for (const auto& bottleneck : trace.Bottlenecks) sorted.push_back(&bottleneck);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a->Impact > b->Impact; });
    std::vector<ShownBottleneck> bottlenecks;
    for (const TraceBottleneck* bottleneck : sorted) bottlenecks.push_back(showBottleneck(trace.Id, *bottleneck));
    document.member("bottlenecks", bottlenecks);

    std::vector<CommandWords> followUps;
    for (const auto& spanId : trace.TopSpanIds) followUps.push_back(traceSpanWords(trace.Id, spanId));
    for (const auto& callName : trace.TopCallNames) followUps.push_back(traceCallWords(trace.Id, callName));
    document.commands("followUps", followUps);
}

}  // namespace quillmar::commands
