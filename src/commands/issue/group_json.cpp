#include "commands/issue/json_view.h"
#include "commands/layers.h"

#include <optional>

#include "commands/issue/distribution.h"
#include "commands/issue/format.h"

namespace quillmar::commands {

namespace {

using wire::Writer;

template <class T>
void member(Writer& writer, std::string_view key, const T& value) {
    writer.key(key);
    wire::writeValue(writer, value);
}

void timeMember(Writer& writer, std::string_view key, const UtcTime& value) {
    writer.key(key);
    writeTime(writer, value);
}

// The records keep unknown counts and line numbers as 0 or less.
void knownNumberMember(Writer& writer, std::string_view key, int64_t value) {
    writer.key(key);
    if (value > 0) {
        writer.integer(value);
    } else {
        writer.null();
    }
}

void annotationsMember(Writer& writer, const IssueAnnotations& annotations) {
    writer.key("annotations");
    writer.beginObject();
    for (const auto& [key, value] : annotations) member(writer, key, value);
    writer.endObject();
}

// The slow SQL query time the views show, in milliseconds; null when unknown.
void queryTimeMember(Writer& writer, std::optional<double> microseconds) {
    writer.key("queryTimeMs");
    if (microseconds) {
        writer.number(*microseconds / 1000);
    } else {
        writer.null();
    }
}

void summaryMembers(Writer& writer, const IssueSummary& issue) {
    member(writer, "id", issue.ID);
    member(writer, "issueType", issue.Level);
    member(writer, "exceptionType", issue.ExceptionType);
    member(writer, "type", issue.Type);
    member(writer, "message", issue.Message);
    member(writer, "source", issue.Source);
    member(writer, "occurrences", issue.Occurrences);
    member(writer, "occurrencesSinceLastRelease", issue.OccurrencesSinceLastRelease);
    timeMember(writer, "firstOccurred", issue.FirstOccurred);
    timeMember(writer, "lastOccurred", issue.LastOccurred);
    member(writer, "status", issue.Status);
    member(writer, "environments", issue.Environments);
    member(writer, "services", issue.Services);
    annotationsMember(writer, issue.Annotations);
}

void writeBucket(Writer& writer, const IssueOccurrenceBucket& bucket) {
    writer.beginObject();
    timeMember(writer, "start", bucket.Start);
    timeMember(writer, "end", bucket.End);
    member(writer, "count", bucket.Count);
    writer.endObject();
}

void distributionMember(Writer& writer, const IssueOccurrenceDistribution& distribution) {
    writer.key("occurrenceDistribution");
    writer.beginObject();
    knownNumberMember(writer, "retentionDays", distribution.RetentionDays);
    member(writer, "totalOccurrences", distribution.TotalOccurrences);
    writer.key("buckets");
    writer.beginArray();
    for (const auto& bucket : distribution.Buckets) writeBucket(writer, bucket);
    writer.endArray();
    writer.endObject();
}

void transactionsMember(Writer& writer, const std::vector<IssueTransaction>& transactions) {
    writer.key("transactions");
    writer.beginArray();
    for (const auto& transaction : transactions) {
        writer.beginObject();
        member(writer, "name", transaction.Name);
        knownNumberMember(writer, "count", transaction.Count);
        writer.endObject();
    }
    writer.endArray();
}

void latestOccurrenceMember(Writer& writer, const IssueOccurrence& occurrence) {
    writer.key("latestOccurrence");
    writer.beginObject();
    timeMember(writer, "time", occurrence.Time);
    member(writer, "message", occurrence.Message);
    member(writer, "type", occurrence.Type);
    member(writer, "code", occurrence.Code);
    member(writer, "service", occurrence.Service);
    member(writer, "environment", occurrence.Environment);
    member(writer, "transaction", occurrence.Transaction);
    writer.key("stackTrace");
    writer.beginArray();
    for (const auto& frame : occurrence.StackTrace) {
        writer.beginObject();
        member(writer, "file", frame.File);
        knownNumberMember(writer, "line", frame.Line);
        member(writer, "function", frame.Function);
        writeTextOrNull(writer, "previousException", frame.PreviousException);
        writer.endObject();
    }
    writer.endArray();
    annotationsMember(writer, occurrence.Annotations);
    writer.endObject();
}

// The bucket the view names as the peak; null when nothing occurred.
void peakBucketMember(Writer& writer, const std::vector<IssueOccurrenceBucket>& buckets) {
    writer.key("peakBucket");
    if (buckets.empty() || issuePeakBucket(buckets).Count < 1) {
        writer.null();
        return;
    }
    writeBucket(writer, issuePeakBucket(buckets));
}

}  // namespace

void writeIssueSummaryJson(Writer& writer, const IssueSummary& issue) {
    writer.beginObject();
    summaryMembers(writer, issue);
    writer.endObject();
}

void writeIssueListJson(JsonDocument& doc, const IssueList& list, const issueRendering& rendering) {
    Writer& writer = doc.writer();
    member(writer, "project", list.Project);
    member(writer, "environment", list.Environment);
    member(writer, "service", list.Service);
    member(writer, "status", list.Status);
    writeTextOrNull(writer, "level", list.Level);
    writer.key("transaction");
    if (list.TransactionID > 0) {
        writer.beginObject();
        member(writer, "id", list.TransactionID);
        member(writer, "name", list.TransactionName);
        writer.endObject();
    } else {
        writer.null();
    }
    member(writer, "page", list.Pagination.Page);
    member(writer, "totalPages", list.Pagination.TotalPages);
    member(writer, "totalItems", list.Pagination.TotalItems);
    writer.key(rendering.JsonItemsKey);
    writer.beginArray();
    for (const auto& issue : list.Issues) {
        writer.beginObject();
        summaryMembers(writer, issue);
        if (issue.Kind == kIssueKindSlowSQL) queryTimeMember(writer, slowSQLDurationMicroseconds(issue.Annotations));
        writer.endObject();
    }
    writer.endArray();
    doc.commands("followUps", followUpWords(rendering.ListFollowUps(list)));
}

void writeIssueDetailsJson(JsonDocument& doc, const IssueDetails& details) {
    Writer& writer = doc.writer();
    summaryMembers(writer, details);
    timeMember(writer, "lastReopened", details.LastReopened);
    transactionsMember(writer, details.Transactions);
    distributionMember(writer, details.OccurrenceDistribution);
    latestOccurrenceMember(writer, details.LatestOccurrence);

    member(writer, "project", details.Project);
    if (details.Kind == kIssueKindSlowSQL) queryTimeMember(writer, slowSQLQueryTimeMicroseconds(details));
    peakBucketMember(writer, details.OccurrenceDistribution.Buckets);
}

}  // namespace quillmar::commands
