/*
 * Renders one issue group's details both as terminal text and as a JSON document, from the same
 * IssueDetails value. issueDetailsView bundles the details with two writers. The text writer is
 * renderIssueDetails, which prints the header fields and then fixed sections in order; it hands
 * the latest occurrence and an optional extra header line to callbacks in the issueRendering. The
 * JSON writer converts the backend records into local wire structs, whose wireFields tuples name
 * the JSON members. On that path, counts and line numbers of 0 or less and empty texts become
 * null.
 */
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

// Prefixes `indent` spaces to the dimmed text; the "No … recorded." placeholders below use it with
// 2 or 4.
void indentedDimLine(Output& out, size_t indent, std::string_view text) {
    out.line(std::string(indent, ' ') + terminalDim(text));
}

// Every header line of renderIssueDetails goes through here, so they are all printed through
// printIssueField with the same empty first argument and 0.
void printHeaderField(Output& out, std::string_view label, std::string_view value) {
    printIssueField(out, "", label, 0, value);
}

// The records keep unknown counts and line numbers as 0 or less.
// A count or number the backend may not know (0 or less): null then.
std::optional<int64_t> knownNumber(int64_t value) {
    // For example, a frame line of 12 stays 12, while 0 or -1 becomes null.
    if (value > 0) return value;
    return std::nullopt;
}

// Only the previous exception of a stack frame uses this, so a frame without one shows null
// instead of "".
std::optional<std::string> textOrNull(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

// A transaction as written in JSON: count is null when the backend reported 0 or less.
struct IssueTransactionJson {
    std::string name;
    std::optional<int64_t> count;
};

// The overload is chosen by the type of its pointer argument; each field pairs a JSON member name
// with a struct member.
inline auto wireFields(const IssueTransactionJson*) {
    return std::tuple{wire::field("name", &IssueTransactionJson::name), wire::field("count", &IssueTransactionJson::count)};
}

// One histogram bucket with its bounds as document times.
struct IssueBucketJson {
    DocumentTime start;
    DocumentTime end;
    int64_t count = 0;
};

inline auto wireFields(const IssueBucketJson*) {
    using namespace wire;
    return std::tuple{field("start", &IssueBucketJson::start), field("end", &IssueBucketJson::end),
                      field("count", &IssueBucketJson::count)};
}

// The count is copied as is, so an empty bucket writes 0 and not null, unlike transaction counts.
IssueBucketJson bucketJson(const IssueOccurrenceBucket& bucket) {
    return {documentTime(bucket.Start), documentTime(bucket.End), bucket.Count};
}

// retentionDays is null when unknown, while totalOccurrences is always written as received.
struct IssueDistributionJson {
    std::optional<int64_t> retentionDays;
    int64_t totalOccurrences = 0;
    std::vector<IssueBucketJson> buckets;
};

inline auto wireFields(const IssueDistributionJson*) {
    using namespace wire;
    using D = IssueDistributionJson;
    return std::tuple{field("retentionDays", &D::retentionDays), field("totalOccurrences", &D::totalOccurrences),
                      field("buckets", &D::buckets)};
}

// One stack frame: line is null when 0 or less, previousException is null when empty.
struct IssueFrameJson {
    std::string file;
    std::optional<int64_t> line;
    std::string function;
    std::optional<std::string> previousException;
};

inline auto wireFields(const IssueFrameJson*) {
    using namespace wire;
    using F = IssueFrameJson;
    return std::tuple{field("file", &F::file), field("line", &F::line), field("function", &F::function),
                      field("previousException", &F::previousException)};
}

// The text members are written as strings even when empty; only the frames use null for missing
// values.
struct IssueOccurrenceJson {
    DocumentTime time;
    std::string message;
    std::string type;
    std::string code;
    std::string service;
    std::string environment;
    std::string transaction;
    std::vector<IssueFrameJson> stackTrace;
    wire::Map<std::string> annotations;  // always an object
};

inline auto wireFields(const IssueOccurrenceJson*) {
    using namespace wire;
    using O = IssueOccurrenceJson;
    return std::tuple{field("time", &O::time),           field("message", &O::message),
                      field("type", &O::type),           field("code", &O::code),
                      field("service", &O::service),     field("environment", &O::environment),
                      field("transaction", &O::transaction), field("stackTrace", &O::stackTrace),
                      field("annotations", &O::annotations)};
}

// Keeps the received order. Counts pass through knownNumber, so 5 stays 5 and 0 becomes null.
std::vector<IssueTransactionJson> transactionsJson(const std::vector<IssueTransaction>& transactions) {
    std::vector<IssueTransactionJson> shown;
    for (const auto& transaction : transactions) shown.push_back({transaction.Name, knownNumber(transaction.Count)});
    return shown;
}

// Buckets keep their received order; only the retention goes through knownNumber.
IssueDistributionJson distributionJson(const IssueOccurrenceDistribution& distribution) {
    IssueDistributionJson shown{knownNumber(distribution.RetentionDays), distribution.TotalOccurrences, {}};
    for (const auto& bucket : distribution.Buckets) shown.buckets.push_back(bucketJson(bucket));
    return shown;
}

IssueOccurrenceJson occurrenceJson(const IssueOccurrence& occurrence) {
    // The stack trace and annotations start empty and are filled in below.
    IssueOccurrenceJson shown{documentTime(occurrence.Time), occurrence.Message, occurrence.Type, occurrence.Code,
                              occurrence.Service, occurrence.Environment, occurrence.Transaction, {}, {}};
    for (const auto& frame : occurrence.StackTrace)
        shown.stackTrace.push_back({frame.File, knownNumber(frame.Line), frame.Function, textOrNull(frame.PreviousException)});
    shown.annotations = wire::Map<std::string>(occurrence.Annotations.begin(), occurrence.Annotations.end());
    // Marking the map present goes with the field's rule that annotations are always an object,
    // also for an occurrence that has none.
    shown.annotations.setPresent();
    return shown;
}

// The bucket the view names as the peak; null when nothing occurred.
std::optional<IssueBucketJson> peakBucketJson(const std::vector<IssueOccurrenceBucket>& buckets) {
    // The empty check must come first, so issuePeakBucket is never called on an empty vector. A
    // peak whose count is 0 also gives null.
    if (buckets.empty() || issuePeakBucket(buckets).Count < 1) return std::nullopt;
    return bucketJson(issuePeakBucket(buckets));
}

}  // namespace

// The text lambda captures `rendering` by reference, so the rendering must outlive the returned
// view.
cli::ViewPtr issueDetailsView(IssueDetails details, const issueRendering& rendering) {
    return cli::makeView(
        std::move(details),
        [&rendering](Output& out, const IssueDetails& shown) { renderIssueDetails(out, shown, rendering); },
        writeIssueDetailsJson);
}

// The six aggregate values of the group, each formatted by its helper under a two-space indent.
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
    // The code line is left out when the code is empty or "0"; for example, "500" is shown.
    if (!occurrence.Code.empty() && occurrence.Code != "0") fields.push_back({"Code", occurrence.Code});
    fields.push_back({"Environment", emptyIssueValue(occurrence.Environment)});
    fields.push_back({"Service", emptyIssueValue(occurrence.Service)});
    fields.push_back({"Transaction", emptyIssueValue(occurrence.Transaction)});
    renderIssueFields(out, "  ", fields);

    // The message block follows the fields: the label in bold with a colon, then the text indented
    // by four spaces.
    out.line("  " + terminalBold(std::string(messageLabel) + ":"));
    if (isBlankIssueText(occurrence.Message)) {
        // The label is lowercased into the placeholder: "Query" gives "No query recorded."
        indentedDimLine(out, 4, "No " + toLowerAscii(messageLabel) + " recorded.");
        return;
    }
    // Each line of a multi-line message gets its own indent, so the whole text stays under the
    // label.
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
        // A count of 0 or less prints the name alone; otherwise the formatted count follows in
        // parentheses.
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
    // Frames are numbered from 0 in the order received.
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
    // Each annotation becomes one key/value field, in the iteration order of IssueAnnotations.
    for (const auto& [key, value] : annotations) fields.push_back({key, value});
    renderIssueFields(out, "  ", fields);
}

void renderSlowSQLHeaderExtra(Output& out, const IssueDetails& details) {
    auto microseconds = slowSQLQueryTimeMicroseconds(details);
    // Prints "n/a" when slowSQLQueryTimeMicroseconds returns nothing.
    printHeaderField(out, "Query time", microseconds ? formatSlowSQLMicroseconds(*microseconds) : "n/a");
}

// RenderOccurrence is called without a check, so every rendering must set it. RenderHeaderExtra is
// optional, and the Type line appears only with ShowTypeInDetails.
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
    // A retention of 30 gives "Occurrence Distribution (30-day retention)"; 0 or less gives the
    // plain title.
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
    // The stack trace shown is the latest occurrence's, not one for the whole group.
    renderErrorStackTrace(out, details.LatestOccurrence.StackTrace);

    printCommandSectionTitle(out, "Context");
    // A copy, so the hidden annotations are removed for display without changing `details`.
    IssueAnnotations context = details.LatestOccurrence.Annotations;
    for (std::string_view hidden : rendering.HiddenAnnotations) context.erase(std::string(hidden));
    renderErrorAnnotations(out, context);
    out.line("");
}

void writeIssueDetailsJson(JsonDocument& doc, const IssueDetails& details) {
    // Starts from the shared group members of issueGroupJson and then adds the members of the
    // detail view.
    doc.fields(issueGroupJson(details))
        .time("lastReopened", details.LastReopened)
        .member("transactions", transactionsJson(details.Transactions))
        .member("occurrenceDistribution", distributionJson(details.OccurrenceDistribution))
        .member("latestOccurrence", occurrenceJson(details.LatestOccurrence))
        .member("project", details.Project);
    // queryTimeMs is written only for slow SQL groups, so other kinds lack the member rather than
    // having null.
    if (details.Kind == kIssueKindSlowSQL)
        doc.member("queryTimeMs", queryTimeMs(slowSQLQueryTimeMicroseconds(details)));
    // peakBucket is always written, as null when there are no buckets or the peak count is below
    // 1.
    doc.member("peakBucket", peakBucketJson(details.OccurrenceDistribution.Buckets));
}

}  // namespace quillmar::commands
