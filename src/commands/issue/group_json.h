#pragma once
// Members of issue groups in the --json documents of the list and the detail
// view, shared by errors, non-fatals and slow SQL: groups are written under
// the keys of their wire form (issue_wire.h), times as RFC 3339 UTC.
#include <optional>
#include <string_view>

#include "backend/issue_records.h"
#include "commands/layers.h"
#include "term/json_document.h"
#include "wire/encode.h"
#include "wire/writer.h"

namespace quillmar::commands {

template <class T>
void writeIssueMember(wire::Writer& writer, std::string_view key, const T& value) {
    writer.key(key);
    wire::writeValue(writer, value);
}

// RFC 3339 text, null for the zero time.
void writeIssueTimeMember(wire::Writer& writer, std::string_view key, const UtcTime& value);

// "annotations": an object of the annotation texts.
void writeIssueAnnotationsMember(wire::Writer& writer, const IssueAnnotations& annotations);

// "queryTimeMs": the slow SQL query time the views show, in milliseconds;
// null when it is unknown.
void writeIssueQueryTimeMember(wire::Writer& writer, std::optional<double> microseconds);

// The members of a group that the list and the detail view both write.
void writeIssueSummaryMembers(wire::Writer& writer, const IssueSummary& issue);

}  // namespace quillmar::commands
