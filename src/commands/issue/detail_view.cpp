/*
 * Prints the text detail view of an issue group straight to stdout. renderIssueDetails drives a
 * fixed order of sections: header fields, group aggregates, occurrence histogram, latest
 * occurrence, affected environments, services and transactions, stack trace, and context. The
 * issueRendering argument supplies what differs per family: the ID label, the optional type and
 * extra header line, the occurrence renderer and the annotation keys hidden from the context.
 */
#include "commands/issue/detail_view.h"

#include <cstdio>

#include <fmt/format.h>

#include "commands/issue/distribution.h"
#include "commands/issue/format.h"
#include "commands/issue/text.h"
#include "term/fields.h"
#include "term/formats.h"
#include "term/style.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

// Appends the newline before writing, so every call ends exactly one line.
void printLine(const std::string& line) { std::fputs((line + "\n").c_str(), stdout); }

// Adds the space indent before dimming, so the indent itself carries no styling.
void printDimLine(size_t indent, std::string_view text) { printLine(std::string(indent, ' ') + terminalDim(text)); }

void printHeaderField(std::string_view label, std::string_view value) { printIssueField("", label, 0, value); }

}  // namespace

void renderErrorGroup(const IssueDetails& details) {
    renderIssueFields("  ", {
                                {"Source", emptyIssueValue(details.Source)},
                                {"Occurrences", formatProjectRequestCount(details.Occurrences)},
                                {"Since Last Release", formatProjectRequestCount(details.OccurrencesSinceLastRelease)},
                                {"First Occurrence", formatIssueTime(details.FirstOccurred)},
                                {"Last Occurrence", formatIssueTime(details.LastOccurred)},
                                {"Last (Re-)Opened", formatIssueTime(details.LastReopened)},
                            });
}

void renderIssueOccurrence(const IssueOccurrence& occurrence, std::string_view messageLabel) {
    std::vector<IssueField> fields{{"Time", formatIssueTime(occurrence.Time)}, {"Type", emptyIssueValue(occurrence.Type)}};
    // Code is left out when it is empty or "0", so a zero code adds no line.
    if (!occurrence.Code.empty() && occurrence.Code != "0") fields.push_back({"Code", occurrence.Code});
    fields.push_back({"Environment", emptyIssueValue(occurrence.Environment)});
    fields.push_back({"Service", emptyIssueValue(occurrence.Service)});
    fields.push_back({"Transaction", emptyIssueValue(occurrence.Transaction)});
    renderIssueFields("  ", fields);

    printLine("  " + terminalBold(std::string(messageLabel) + ":"));
    // A blank message prints a dim note built from the label, e.g. "No query recorded." for slow
    // SQL.
    if (isBlankIssueText(occurrence.Message)) {
        printDimLine(4, "No " + toLowerAscii(messageLabel) + " recorded.");
        return;
    }
    // Each message line is indented four spaces, two deeper than its label.
    for (const auto& line : issueTextLines(occurrence.Message)) printLine("    " + line);
}

void renderErrorOccurrence(const IssueOccurrence& occurrence) { renderIssueOccurrence(occurrence, "Message"); }

void renderSlowSQLOccurrence(const IssueOccurrence& occurrence) { renderIssueOccurrence(occurrence, "Query"); }

void renderErrorTransactions(const std::vector<IssueTransaction>& transactions) {
    printLine("  " + terminalBold("Transactions:"));
    if (transactions.empty()) {
        printDimLine(4, "No transactions recorded.");
        return;
    }
    for (const auto& transaction : transactions) {
        // A non-positive Count prints the bare name; otherwise the formatted count follows in
        // parentheses.
        if (transaction.Count <= 0) {
            printLine("    " + transaction.Name);
        } else {
            printLine(fmt::format("    {} ({} occurrences)", transaction.Name, formatProjectRequestCount(transaction.Count)));
        }
    }
}

void renderErrorStackTrace(const std::vector<IssueStackFrame>& frames) {
    if (frames.empty()) {
        printDimLine(2, "No stack trace recorded.");
        return;
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        const IssueStackFrame& frame = frames[i];
        std::string location = frame.File;
        if (frame.Line > 0) location += ":" + std::to_string(frame.Line);
        // An empty function reads "{main}" and an empty location reads "unknown source"; frames
        // are numbered from 0 in the given order.
        printLine(fmt::format("  #{} {} at {}", i, frame.Function.empty() ? "{main}" : frame.Function,
                              location.empty() ? "unknown source" : location));
        // A chained exception is printed indented under the frame that carries it.
        if (!frame.PreviousException.empty()) printLine("    Previous exception: " + frame.PreviousException);
    }
}

void renderErrorAnnotations(const IssueAnnotations& annotations) {
    if (annotations.empty()) {
        printDimLine(2, "No context annotations recorded.");
        return;
    }
    std::vector<IssueField> fields;
    // Each annotation becomes one field, with its key as the label, in the container's iteration
    // order.
    for (const auto& [key, value] : annotations) fields.push_back({key, value});
    renderIssueFields("  ", fields);
}

void renderSlowSQLHeaderExtra(const IssueDetails& details) {
    // Prefers the latest occurrence's annotations and falls back to the group's annotations when
    // that formatting yields "n/a".
    std::string duration = formatSlowSQLDuration(details.LatestOccurrence.Annotations);
    if (duration == "n/a") duration = formatSlowSQLDuration(details.Annotations);
    printHeaderField("Query time", duration);
}

void renderIssueDetails(const IssueDetails& details, const issueRendering& rendering) {
    printLine("");
    printHeaderField("Project", details.Project);
    printHeaderField(rendering.IDLabel, details.ID);
    // The Type line and the extra header line print only when the family's rendering asks for
    // them; Level and Status always follow.
    if (rendering.ShowTypeInDetails) printHeaderField("Type", rendering.TypeLabel(details));
    if (rendering.RenderHeaderExtra) rendering.RenderHeaderExtra(details);
    printHeaderField("Level", emptyIssueValue(details.Level));
    printHeaderField("Status", details.Status);

    printCommandSectionTitle("Group");
    renderErrorGroup(details);

    // A positive retention puts the day count in the section title, e.g. "Occurrence Distribution
    // (90-day retention)"; otherwise the plain title is used.
    const int64_t retentionDays = details.OccurrenceDistribution.RetentionDays;
    printCommandSectionTitle(retentionDays > 0
                                 ? fmt::format("Occurrence Distribution ({}-day retention)", retentionDays)
                                 : std::string("Occurrence Distribution"));
    renderIssueOccurrenceDistribution(details.OccurrenceDistribution);

    printCommandSectionTitle("Latest Occurrence");
    // The family's occurrence renderer is called without a check, so every rendering must provide
    // one.
    rendering.RenderOccurrence(details.LatestOccurrence);

    printCommandSectionTitle("Affected");
    renderIssueFields("  ", {{"Environments", formatIssueValues(details.Environments)},
                             {"Services", formatIssueValues(details.Services)}});
    renderErrorTransactions(details.Transactions);

    printCommandSectionTitle("Stack Trace");
    renderErrorStackTrace(details.LatestOccurrence.StackTrace);

    printCommandSectionTitle("Context");
    // Hidden keys are erased from a copy, so details itself is left unchanged.
    IssueAnnotations context = details.LatestOccurrence.Annotations;
    for (std::string_view hidden : rendering.HiddenAnnotations) context.erase(std::string(hidden));
    renderErrorAnnotations(context);
    printLine("");
}

}  // namespace quillmar::commands
