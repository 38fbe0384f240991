#pragma once
// Issue groups as the rest of the program sees them: errors, non-fatal errors
// and slow SQL queries, with parsed times and string-valued annotations.
#include <array>
#include <string_view>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "util/time.h"

namespace quillmar::backend {

// The kind of an issue group, spelled as the backend spells it.
using IssueKind = std::string;
inline const IssueKind kIssueKindError = "error";
inline const IssueKind kIssueKindNonFatals = "non-fatals";
inline const IssueKind kIssueKindSlowSQL = "slowsql";

// "open", "resolved", "ignored", or "all" (a filter value only).
using IssueStatus = std::string;
// The values of the status filter of a list.
inline constexpr std::array<std::string_view, 4> kIssueStatusFilters{"open", "resolved", "ignored", "all"};

// Context annotations, keys in ascending byte order.
using IssueAnnotations = std::map<std::string, std::string>;

// The selection of one page of issue groups.
struct IssueFilters {
    std::string Environment;  // empty: the project's configured environment
    std::string Service;      // empty: no service filter
    IssueStatus Status;       // empty: "open"
    std::string Level;        // non-fatals only: "warning", "notice" or "deprecated"
    int64_t Page = 0;         // 0: the first page
    int64_t TransactionID = 0;  // 0: no transaction filter
};

struct IssueSummary {
    IssueKind Kind;     // the kind that was asked for
    std::string Level;  // the received issue type ("warning", "notice" ... for non-fatals)
    std::string ID;     // opaque; may contain slashes
    std::string ExceptionType;
    std::string Type;
    std::string Message;  // or the SQL query; may hold several lines
    std::string Source;
    int64_t Occurrences = 0;
    int64_t OccurrencesSinceLastRelease = 0;
    UtcTime FirstOccurred;
    UtcTime LastOccurred;
    IssueStatus Status;
    std::vector<std::string> Environments;
    std::vector<std::string> Services;
    IssueAnnotations Annotations;
};

struct IssuePagination {
    int64_t Page = 0;
    int64_t TotalPages = 0;
    int64_t TotalItems = 0;
};

struct IssueList {
    std::string Project;      // "organization/name"
    std::string Environment;  // as the backend applied it
    std::string Service;      // as the backend applied it
    IssueStatus Status;       // as requested
    std::string Level;
    int64_t TransactionID = 0;
    std::string TransactionName;
    std::vector<IssueSummary> Issues;
    IssuePagination Pagination;
};

struct IssueTransaction {
    std::string Name;
    int64_t Count = 0;  // 0 or less: unknown
};

struct IssueOccurrenceBucket {
    UtcTime Start;
    UtcTime End;
    int64_t Count = 0;
};

struct IssueOccurrenceDistribution {
    int64_t RetentionDays = 0;  // 0 or less: unknown
    int64_t TotalOccurrences = 0;
    std::vector<IssueOccurrenceBucket> Buckets;  // oldest first
};

struct IssueStackFrame {
    std::string File;
    int64_t Line = 0;  // 0 or less: unknown
    std::string Function;
    std::string PreviousException;
};

struct IssueOccurrence {
    UtcTime Time;
    std::string Message;
    std::string Type;
    std::string Code;  // "0": none
    std::string Service;
    std::string Environment;
    std::string Transaction;
    std::vector<IssueStackFrame> StackTrace;  // innermost first
    IssueAnnotations Annotations;
};

struct IssueDetails : IssueSummary {
    std::string Project;
    UtcTime LastReopened;
    std::vector<IssueTransaction> Transactions;  // sorted by name
    IssueOccurrenceDistribution OccurrenceDistribution;
    IssueOccurrence LatestOccurrence;
};

}  // namespace quillmar::backend
