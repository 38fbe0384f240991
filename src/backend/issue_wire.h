#pragma once
// The backend's JSON form of issue groups and its conversion into the
// records of issue_records.h.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "backend/issue_records.h"
#include "util/result.h"
#include "util/time.h"
#include "wire/codec.h"

namespace quillmar::backend {

// Timestamps stay text here; the conversion parses them so that a bad one
// can be named in the error.
struct issueSummaryDTO {
    std::string id;
    std::string issueType;
    std::string exceptionType;
    std::string type;
    std::string message;
    std::string source;
    int64_t occurrences = 0;
    int64_t occurrencesSinceLastRelease = 0;
    std::string firstOccurred;
    std::string lastOccurred;
    std::string status;
    wire::List<std::string> environments;
    wire::List<std::string> services;
    wire::Json annotations;  // see decodeIssueAnnotations
};

// The summary members, declared for a record that is or extends issueSummaryDTO.
template <class Record, class Member>
constexpr wire::Field<Record, Member> issueSummaryField(std::string_view name, Member issueSummaryDTO::*member) {
    return {name, static_cast<Member Record::*>(member), {}};
}

template <class Record>
auto issueSummaryFields() {
    using D = issueSummaryDTO;
    return std::tuple{issueSummaryField<Record>("id", &D::id),
                      issueSummaryField<Record>("issueType", &D::issueType),
                      issueSummaryField<Record>("exceptionType", &D::exceptionType),
                      issueSummaryField<Record>("type", &D::type),
                      issueSummaryField<Record>("message", &D::message),
                      issueSummaryField<Record>("source", &D::source),
                      issueSummaryField<Record>("occurrences", &D::occurrences),
                      issueSummaryField<Record>("occurrencesSinceLastRelease", &D::occurrencesSinceLastRelease),
                      issueSummaryField<Record>("firstOccurred", &D::firstOccurred),
                      issueSummaryField<Record>("lastOccurred", &D::lastOccurred),
                      issueSummaryField<Record>("status", &D::status),
                      issueSummaryField<Record>("environments", &D::environments),
                      issueSummaryField<Record>("services", &D::services),
                      issueSummaryField<Record>("annotations", &D::annotations)};
}

inline auto wireFields(const issueSummaryDTO*) { return issueSummaryFields<issueSummaryDTO>(); }

struct issueCriteriaDTO {
    std::string environment;
    std::string service;
    std::string status;
    std::string level;
    std::string transactionName;
};

inline auto wireFields(const issueCriteriaDTO*) {
    using namespace wire;
    return std::tuple{field("environment", &issueCriteriaDTO::environment),
                      field("service", &issueCriteriaDTO::service), field("status", &issueCriteriaDTO::status),
                      field("level", &issueCriteriaDTO::level),
                      field("transactionName", &issueCriteriaDTO::transactionName)};
}

struct issuePaginationDTO {
    int64_t page = 0;
    int64_t totalPages = 0;
    int64_t totalItems = 0;
};

inline auto wireFields(const issuePaginationDTO*) {
    using namespace wire;
    return std::tuple{field("page", &issuePaginationDTO::page), field("totalPages", &issuePaginationDTO::totalPages),
                      field("totalItems", &issuePaginationDTO::totalItems)};
}

struct issueListResponseDTO {
    wire::List<issueSummaryDTO> issues;
    issueCriteriaDTO criteria;
    issuePaginationDTO pagination;
};

inline auto wireFields(const issueListResponseDTO*) {
    using namespace wire;
    return std::tuple{field("issues", &issueListResponseDTO::issues), field("criteria", &issueListResponseDTO::criteria),
                      field("pagination", &issueListResponseDTO::pagination)};
}

struct issueTransactionDTO {
    std::string name;
    int64_t count = 0;
};

inline auto wireFields(const issueTransactionDTO*) {
    using namespace wire;
    return std::tuple{field("name", &issueTransactionDTO::name), field("count", &issueTransactionDTO::count)};
}

struct issueOccurrenceBucketDTO {
    std::string start;
    std::string end;
    int64_t count = 0;
};

inline auto wireFields(const issueOccurrenceBucketDTO*) {
    using namespace wire;
    return std::tuple{field("start", &issueOccurrenceBucketDTO::start), field("end", &issueOccurrenceBucketDTO::end),
                      field("count", &issueOccurrenceBucketDTO::count)};
}

struct issueOccurrenceDistributionDTO {
    int64_t retentionDays = 0;
    int64_t totalOccurrences = 0;
    wire::List<issueOccurrenceBucketDTO> buckets;
};

inline auto wireFields(const issueOccurrenceDistributionDTO*) {
    using namespace wire;
    return std::tuple{field("retentionDays", &issueOccurrenceDistributionDTO::retentionDays),
                      field("totalOccurrences", &issueOccurrenceDistributionDTO::totalOccurrences),
                      field("buckets", &issueOccurrenceDistributionDTO::buckets)};
}

// Backends have sent frames with null files and functions, numbers as text
// and structured previous exceptions; each member is read leniently.
struct issueStackFrameDTO {
    std::string file;
    wire::Json line;
    std::string function;
    std::optional<wire::Json> previousException;
};

inline auto wireFields(const issueStackFrameDTO*) {
    using namespace wire;
    return std::tuple{field("file", &issueStackFrameDTO::file), field("line", &issueStackFrameDTO::line),
                      field("function", &issueStackFrameDTO::function),
                      field("previousException", &issueStackFrameDTO::previousException)};
}

struct issueOccurrenceDTO {
    std::string time;
    std::string message;
    std::string type;
    std::string code;
    std::string service;
    std::string environment;
    std::string transaction;
    wire::List<issueStackFrameDTO> stackTrace;
    wire::Json annotations;
};

inline auto wireFields(const issueOccurrenceDTO*) {
    using namespace wire;
    return std::tuple{field("time", &issueOccurrenceDTO::time), field("message", &issueOccurrenceDTO::message),
                      field("type", &issueOccurrenceDTO::type), field("code", &issueOccurrenceDTO::code),
                      field("service", &issueOccurrenceDTO::service),
                      field("environment", &issueOccurrenceDTO::environment),
                      field("transaction", &issueOccurrenceDTO::transaction),
                      field("stackTrace", &issueOccurrenceDTO::stackTrace),
                      field("annotations", &issueOccurrenceDTO::annotations)};
}

// A summary's members at the same level, plus the details.
struct issueDetailsDTO : issueSummaryDTO {
    std::string lastReopened;
    wire::List<issueTransactionDTO> transactions;
    issueOccurrenceDistributionDTO occurrenceDistribution;
    issueOccurrenceDTO latestOccurrence;
};

inline auto wireFields(const issueDetailsDTO*) {
    using namespace wire;
    return std::tuple_cat(issueSummaryFields<issueDetailsDTO>(),
                          std::tuple{field("lastReopened", &issueDetailsDTO::lastReopened),
                                     field("transactions", &issueDetailsDTO::transactions),
                                     field("occurrenceDistribution", &issueDetailsDTO::occurrenceDistribution),
                                     field("latestOccurrence", &issueDetailsDTO::latestOccurrence)});
}

struct issueDetailsResponseDTO {
    issueDetailsDTO issue;
    issueCriteriaDTO criteria;
};

inline auto wireFields(const issueDetailsResponseDTO*) {
    using namespace wire;
    return std::tuple{field("issue", &issueDetailsResponseDTO::issue),
                      field("criteria", &issueDetailsResponseDTO::criteria)};
}

// An empty text is the zero time; anything else must be RFC 3339.
Result<UtcTime> parseIssueTime(std::string_view text);

// Strings as they are, any other value as its compact JSON text.
std::string stringifyIssueValue(const wire::Json& value);

// A decimal integer with an optional sign and nothing else around it.
std::optional<int64_t> parseIssueInteger(std::string_view text);

// Numbers cut toward zero, decimal strings read; anything else 0.
int64_t issueInteger(const wire::Json& value);

// Annotations arrive as an object, or as [] when there are none (null or
// absent: no annotations). Values are converted with stringifyIssueValue.
Result<IssueAnnotations> issueAnnotations(const wire::Json& value);

// One wire summary as a record; Kind and Level both take the issue type.
Result<IssueSummary> issueSummary(const issueSummaryDTO& dto);

}  // namespace quillmar::backend
