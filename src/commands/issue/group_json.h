#pragma once
// Issue groups in the --json documents of the list and the detail view,
// shared by errors, non-fatals and slow SQL: groups are written under the
// keys of their wire form (issue_wire.h), times as RFC 3339 UTC.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "backend/issue_records.h"
#include "commands/layers.h"
#include "term/json_document.h"
#include "wire/encode.h"

namespace quillmar::commands {

// A group as the list writes it (and the transaction report, and the detail
// view its first members).
struct IssueGroupJson {
    std::string id;
    std::string issueType;
    std::string exceptionType;
    std::string type;
    std::string message;
    std::string source;
    int64_t occurrences = 0;
    int64_t occurrencesSinceLastRelease = 0;
    term::DocumentTime firstOccurred;
    term::DocumentTime lastOccurred;
    std::string status;
    std::vector<std::string> environments;
    std::vector<std::string> services;
    wire::Map<std::string> annotations;  // always an object
    // Slow SQL only: the query time the views show, in milliseconds; null
    // when it is unknown.
    std::optional<std::optional<double>> queryTimeMs;
};

inline auto wireFields(const IssueGroupJson*) {
    using namespace wire;
    using G = IssueGroupJson;
    return std::tuple{field("id", &G::id),
                      field("issueType", &G::issueType),
                      field("exceptionType", &G::exceptionType),
                      field("type", &G::type),
                      field("message", &G::message),
                      field("source", &G::source),
                      field("occurrences", &G::occurrences),
                      field("occurrencesSinceLastRelease", &G::occurrencesSinceLastRelease),
                      field("firstOccurred", &G::firstOccurred),
                      field("lastOccurred", &G::lastOccurred),
                      field("status", &G::status),
                      field("environments", &G::environments),
                      field("services", &G::services),
                      field("annotations", &G::annotations),
                      field("queryTimeMs", &G::queryTimeMs, OmitAbsent)};
}

// Without the query time.
IssueGroupJson issueGroupJson(const IssueSummary& issue);

// Milliseconds from microseconds, when known.
std::optional<double> queryTimeMs(std::optional<double> microseconds);


}  // namespace quillmar::commands
