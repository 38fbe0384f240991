#include "commands/issue/group_json.h"

namespace quillmar::commands {

void writeIssueTimeMember(wire::Writer& writer, std::string_view key, const UtcTime& value) {
    writer.key(key);
    writeTime(writer, value);
}

void writeIssueAnnotationsMember(wire::Writer& writer, const IssueAnnotations& annotations) {
    writer.key("annotations");
    writer.beginObject();
    for (const auto& [key, value] : annotations) writeIssueMember(writer, key, value);
    writer.endObject();
}

void writeIssueQueryTimeMember(wire::Writer& writer, std::optional<double> microseconds) {
    writer.key("queryTimeMs");
    if (microseconds) {
        writer.number(*microseconds / 1000);
    } else {
        writer.null();
    }
}

void writeIssueSummaryMembers(wire::Writer& writer, const IssueSummary& issue) {
    writeIssueMember(writer, "id", issue.ID);
    writeIssueMember(writer, "issueType", issue.Level);
    writeIssueMember(writer, "exceptionType", issue.ExceptionType);
    writeIssueMember(writer, "type", issue.Type);
    writeIssueMember(writer, "message", issue.Message);
    writeIssueMember(writer, "source", issue.Source);
    writeIssueMember(writer, "occurrences", issue.Occurrences);
    writeIssueMember(writer, "occurrencesSinceLastRelease", issue.OccurrencesSinceLastRelease);
    writeIssueTimeMember(writer, "firstOccurred", issue.FirstOccurred);
    writeIssueTimeMember(writer, "lastOccurred", issue.LastOccurred);
    writeIssueMember(writer, "status", issue.Status);
    writeIssueMember(writer, "environments", issue.Environments);
    writeIssueMember(writer, "services", issue.Services);
    writeIssueAnnotationsMember(writer, issue.Annotations);
}

}  // namespace quillmar::commands
