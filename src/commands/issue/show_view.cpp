#include "commands/issue/show_view.h"

#include <fmt/format.h>

#include "commands/issue/distribution.h"
#include "commands/issue/format.h"
#include "commands/issue/group_json.h"
#include "commands/issue/text.h"
#include "term/fields.h"
#include "term/formats.h"
#include "term/style.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

void indentedDimLine(Output& out, size_t indent, std::string_view text) {
    out.line(std::string(indent, ' ') + terminalDim(text));
}

void printHeaderField(Output& out, std::string_view label, std::string_view value) {
    printIssueField(out, "", label, 0, value);
}

// The records keep unknown counts and line numbers as 0 or less.
void writeKnownNumberMember(wire::Writer& writer, std::string_view key, int64_t value) {
    writer.key(key);
    if (value > 0) {
        writer.integer(value);
    } else {
        writer.null();
    }
}

void writeBucket(wire::Writer& writer, const IssueOccurrenceBucket& bucket) {
    writer.beginObject();
    writeIssueTimeMember(writer, "start", bucket.Start);
    writeIssueTimeMember(writer, "end", bucket.End);
    writeIssueMember(writer, "count", bucket.Count);
    writer.endObject();
}

void writeDistributionMember(wire::Writer& writer, const IssueOccurrenceDistribution& distribution) {
    writer.key("occurrenceDistribution");
    writer.beginObject();
    writeKnownNumberMember(writer, "retentionDays", distribution.RetentionDays);
    writeIssueMember(writer, "totalOccurrences", distribution.TotalOccurrences);
    writer.key("buckets");
    writer.beginArray();
    for (const auto& bucket : distribution.Buckets) writeBucket(writer, bucket);
    writer.endArray();
    writer.endObject();
}

void writeTransactionsMember(wire::Writer& writer, const std::vector<IssueTransaction>& transactions) {
    writer.key("transactions");
    writer.beginArray();
    for (const auto& transaction : transactions) {
        writer.beginObject();
        writeIssueMember(writer, "name", transaction.Name);
        writeKnownNumberMember(writer, "count", transaction.Count);
        writer.endObject();
    }
    writer.endArray();
}

void writeLatestOccurrenceMember(wire::Writer& writer, const IssueOccurrence& occurrence) {
    writer.key("latestOccurrence");
    writer.beginObject();
    writeIssueTimeMember(writer, "time", occurrence.Time);
    writeIssueMember(writer, "message", occurrence.Message);
    writeIssueMember(writer, "type", occurrence.Type);
    writeIssueMember(writer, "code", occurrence.Code);
    writeIssueMember(writer, "service", occurrence.Service);
    writeIssueMember(writer, "environment", occurrence.Environment);
    writeIssueMember(writer, "transaction", occurrence.Transaction);
    writer.key("stackTrace");
    writer.beginArray();
    for (const auto& frame : occurrence.StackTrace) {
        writer.beginObject();
        writeIssueMember(writer, "file", frame.File);
        writeKnownNumberMember(writer, "line", frame.Line);
        writeIssueMember(writer, "function", frame.Function);
        writeTextOrNull(writer, "previousException", frame.PreviousException);
        writer.endObject();
    }
    writer.endArray();
    writeIssueAnnotationsMember(writer, occurrence.Annotations);
    writer.endObject();
}

// The bucket the view names as the peak; null when nothing occurred.
void writePeakBucketMember(wire::Writer& writer, const std::vector<IssueOccurrenceBucket>& buckets) {
    writer.key("peakBucket");
    if (buckets.empty() || issuePeakBucket(buckets).Count < 1) {
        writer.null();
        return;
    }
    writeBucket(writer, issuePeakBucket(buckets));
}

}  // namespace

cli::ViewPtr issueDetailsView(IssueDetails details, const issueRendering& rendering) {
    return cli::makeView(
        std::move(details),
        [&rendering](Output& out, const IssueDetails& shown) { renderIssueDetails(out, shown, rendering); },
        writeIssueDetailsJson);
}

void renderErrorGroup(Output& out, const IssueDetails& details) {
    renderIssueFields(out, "  ", {
                                {"Source", emptyIssueValue(details.Source)},
                                {"Occurrences", formatProjectRequestCount(details.Occurrences)},
                                {"Since Last Release", formatProjectRequestCount(details.OccurrencesSinceLastRelease)},
                                {"First Occurrence", formatIssueTime(details.FirstOccurred)},
                                {"Last Occurrence", formatIssueTime(details.LastOccurred)},
                                {"Last (Re-)Opened", formatIssueTime(details.LastReopened)},
                            });
}

void renderIssueOccurrence(Output& out, const IssueOccurrence& occurrence, std::string_view messageLabel) {
    std::vector<IssueField> fields{{"Time", formatIssueTime(occurrence.Time)}, {"Type", emptyIssueValue(occurrence.Type)}};
    if (!occurrence.Code.empty() && occurrence.Code != "0") fields.push_back({"Code", occurrence.Code});
    fields.push_back({"Environment", emptyIssueValue(occurrence.Environment)});
    fields.push_back({"Service", emptyIssueValue(occurrence.Service)});
    fields.push_back({"Transaction", emptyIssueValue(occurrence.Transaction)});
    renderIssueFields(out, "  ", fields);

    out.line("  " + terminalBold(std::string(messageLabel) + ":"));
    if (isBlankIssueText(occurrence.Message)) {
        indentedDimLine(out, 4, "No " + toLowerAscii(messageLabel) + " recorded.");
        return;
    }
    for (const auto& line : splitLines(occurrence.Message)) out.line("    " + line);
}

void renderErrorOccurrence(Output& out, const IssueOccurrence& occurrence) { renderIssueOccurrence(out, occurrence, "Message"); }

void renderSlowSQLOccurrence(Output& out, const IssueOccurrence& occurrence) { renderIssueOccurrence(out, occurrence, "Query"); }

void renderErrorTransactions(Output& out, const std::vector<IssueTransaction>& transactions) {
    out.line("  " + terminalBold("Transactions:"));
    if (transactions.empty()) {
        indentedDimLine(out, 4, "No transactions recorded.");
        return;
    }
    for (const auto& transaction : transactions) {
        if (transaction.Count <= 0) {
            out.line("    " + transaction.Name);
        } else {
            out.line(fmt::format("    {} ({} occurrences)", transaction.Name, formatProjectRequestCount(transaction.Count)));
        }
    }
}

void renderErrorStackTrace(Output& out, const std::vector<IssueStackFrame>& frames) {
    if (frames.empty()) {
        indentedDimLine(out, 2, "No stack trace recorded.");
        return;
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        const IssueStackFrame& frame = frames[i];
        std::string location = frame.File;
        if (frame.Line > 0) location += ":" + std::to_string(frame.Line);
        out.line(fmt::format("  #{} {} at {}", i, frame.Function.empty() ? "{main}" : frame.Function,
                              location.empty() ? "unknown source" : location));
        if (!frame.PreviousException.empty()) out.line("    Previous exception: " + frame.PreviousException);
    }
}

void renderErrorAnnotations(Output& out, const IssueAnnotations& annotations) {
    if (annotations.empty()) {
        indentedDimLine(out, 2, "No context annotations recorded.");
        return;
    }
    std::vector<IssueField> fields;
    for (const auto& [key, value] : annotations) fields.push_back({key, value});
    renderIssueFields(out, "  ", fields);
}

void renderSlowSQLHeaderExtra(Output& out, const IssueDetails& details) {
    auto microseconds = slowSQLQueryTimeMicroseconds(details);
    printHeaderField(out, "Query time", microseconds ? formatSlowSQLMicroseconds(*microseconds) : "n/a");
}

void renderIssueDetails(Output& out, const IssueDetails& details, const issueRendering& rendering) {
    out.line("");
    printHeaderField(out, "Project", details.Project);
    printHeaderField(out, rendering.IDLabel, details.ID);
    if (rendering.ShowTypeInDetails) printHeaderField(out, "Type", rendering.TypeLabel(details));
    if (rendering.RenderHeaderExtra) rendering.RenderHeaderExtra(out, details);
    printHeaderField(out, "Level", emptyIssueValue(details.Level));
    printHeaderField(out, "Status", details.Status);

    printCommandSectionTitle(out, "Group");
    renderErrorGroup(out, details);

    const int64_t retentionDays = details.OccurrenceDistribution.RetentionDays;
    printCommandSectionTitle(out, retentionDays > 0
                                 ? fmt::format("Occurrence Distribution ({}-day retention)", retentionDays)
                                 : std::string("Occurrence Distribution"));
    renderIssueOccurrenceDistribution(out, details.OccurrenceDistribution);

    printCommandSectionTitle(out, "Latest Occurrence");
    rendering.RenderOccurrence(out, details.LatestOccurrence);

    printCommandSectionTitle(out, "Affected");
    renderIssueFields(out, "  ", {{"Environments", formatIssueValues(details.Environments)},
                             {"Services", formatIssueValues(details.Services)}});
    renderErrorTransactions(out, details.Transactions);

    printCommandSectionTitle(out, "Stack Trace");
    renderErrorStackTrace(out, details.LatestOccurrence.StackTrace);

    printCommandSectionTitle(out, "Context");
    IssueAnnotations context = details.LatestOccurrence.Annotations;
    for (std::string_view hidden : rendering.HiddenAnnotations) context.erase(std::string(hidden));
    renderErrorAnnotations(out, context);
    out.line("");
}

void writeIssueDetailsJson(JsonDocument& doc, const IssueDetails& details) {
    doc.fields(issueGroupJson(details)).time("lastReopened", details.LastReopened);
    wire::Writer& writer = doc.writer();
    writeTransactionsMember(writer, details.Transactions);
    writeDistributionMember(writer, details.OccurrenceDistribution);
    writeLatestOccurrenceMember(writer, details.LatestOccurrence);

    doc.member("project", details.Project);
    if (details.Kind == kIssueKindSlowSQL)
        doc.member("queryTimeMs", queryTimeMs(slowSQLQueryTimeMicroseconds(details)));
    writePeakBucketMember(writer, details.OccurrenceDistribution.Buckets);
}

}  // namespace quillmar::commands
