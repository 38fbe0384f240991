/*
 * Reads issue groups from the backend for one application, either as one filtered page or as one
 * group with its details. Both calls validate the kind and filters first and build a request whose
 * Accept header is replaced by the issues media type. They then decode the reply into the
 * issue_wire.h DTOs and convert them with the issue_wire helpers. Each received type is checked
 * with issueKindMatches, after which Kind is set to the requested kind while Level keeps the
 * received type. Errors return at the first failing step.
 */
#include "backend/issues.h"

#include <algorithm>
#include <map>

#include "backend/client.h"
#include "backend/issue_wire.h"
#include "backend/url.h"
#include "term/quote.h"
#include "util/strings.h"

namespace quillmar::backend {

namespace {

constexpr const char* kIssuesMediaType = "application/vnd.quillmar.issues.v2+json";

// Removes every Accept header, compared case-insensitively so that "ACCEPT" also goes, and then
// adds one. The request therefore carries only the issues media type, whatever
// newApplicationRequest set.
void setIssuesAccept(http::Request& request) {
    auto& headers = request.headers;
    headers.erase(std::remove_if(headers.begin(), headers.end(),
                                 [](const auto& header) { return toLowerAscii(header.first) == "accept"; }),
                  headers.end());
    headers.emplace_back("Accept", kIssuesMediaType);
}

// The environment is sent as env and the service as s, each only when non-empty.
void addIssueSelection(std::map<std::string, std::string>& query, const std::string& environment,
                       const std::string& service) {
    if (!environment.empty()) query["env"] = environment;
    if (!service.empty()) query["s"] = service;
}

// The timestamp is parsed first, so a bad one fails before any frame is read. Each frame's line
// goes through issueInteger, so "42" gives 42 and null gives 0. A previous exception that is
// missing or null becomes empty text; any other value becomes its stringified form.
Result<IssueOccurrence> latestOccurrence(const issueOccurrenceDTO& dto) {
    auto time = parseIssueTime(dto.time);
    if (!time) return Error{"invalid latest-occurrence timestamp: " + time.errorText()};

    IssueOccurrence occurrence;
    occurrence.Time = *time;
    for (const auto& frame : dto.stackTrace) {
        occurrence.StackTrace.push_back(IssueStackFrame{
            frame.file,
            issueInteger(frame.line),
            frame.function,
            frame.previousException && !frame.previousException->is_null()
                ? stringifyIssueValue(*frame.previousException)
                : std::string(),
        });
    }
    // The same annotation rules as for a summary: null or [] gives none, and a non-object fails.
    auto annotations = issueAnnotations(dto.annotations);
    if (!annotations) return annotations.error();
    occurrence.Annotations = std::move(*annotations);
    occurrence.Message = dto.message;
    occurrence.Type = dto.type;
    occurrence.Code = dto.code;
    occurrence.Service = dto.service;
    occurrence.Environment = dto.environment;
    occurrence.Transaction = dto.transaction;
    return occurrence;
}

Result<std::vector<IssueOccurrenceBucket>> occurrenceBuckets(const wire::List<issueOccurrenceBucketDTO>& dtos) {
    std::vector<IssueOccurrenceBucket> buckets;
    // Buckets keep the backend's order, and the first bad timestamp ends the loop. The index in
    // the message is zero-based, so a bad start in the second bucket reads "bucket 1 start
    // timestamp".
    for (size_t index = 0; index < dtos.size(); ++index) {
        auto start = parseIssueTime(dtos[index].start);
        if (!start) {
            return Error{"invalid occurrence-distribution bucket " + std::to_string(index) +
                         " start timestamp: " + start.errorText()};
        }
        auto end = parseIssueTime(dtos[index].end);
        if (!end) {
            return Error{"invalid occurrence-distribution bucket " + std::to_string(index) +
                         " end timestamp: " + end.errorText()};
        }
        buckets.push_back({*start, *end, dtos[index].count});
    }
    return buckets;
}

}  // namespace

// Only the three spellings from issue_records.h are accepted, compared exactly.
Status validateIssueKind(const IssueKind& kind) {
    if (kind == kIssueKindError || kind == kIssueKindNonFatals || kind == kIssueKindSlowSQL) return success();
    return Error{"unsupported issue kind " + term::goQuote(kind)};
}

Status validateIssueStatus(const IssueStatus& status) {
    if (std::find(kIssueStatusFilters.begin(), kIssueStatusFilters.end(), status) != kIssueStatusFilters.end())
        return success();
    return Error{"issue status must be one of open, resolved, ignored, or all"};
}

// An empty level always passes. Any other level needs the kind non-fatals and one of three values,
// so "warning" with the kind error fails.
Status validateIssueLevel(const IssueKind& kind, const std::string& level) {
    if (level.empty()) return success();
    if (kind != kIssueKindNonFatals) return Error{"issue level filter is only available for non-fatals"};
    if (level == "warning" || level == "notice" || level == "deprecated") return success();
    return Error{"issue level must be one of warning, notice, or deprecated"};
}

// A non-fatals request also accepts groups typed notice, warning or deprecated. Every other kind
// needs an exact match, so "error" never matches "warning".
bool issueKindMatches(const IssueKind& requested, const std::string& received) {
    if (requested == received) return true;
    return requested == kIssueKindNonFatals &&
           (received == "notice" || received == "warning" || received == "deprecated");
}

Result<IssueList> FetchIssues(const GlobalSettings& settings, const Application& application, const IssueKind& kind,
                              const IssueFilters& filters) {
    if (auto status = validateIssueKind(kind); !status) return status.error();
    // An empty status defaults to "open"; "all" is allowed here.
    const IssueStatus status = filters.Status.empty() ? "open" : filters.Status;
    if (auto valid = validateIssueStatus(status); !valid) return valid.error();
    if (auto valid = validateIssueLevel(kind, filters.Level); !valid) return valid.error();
    // Page 0 means the first page; any negative page fails on the next line.
    const int64_t page = filters.Page == 0 ? 1 : filters.Page;
    if (page < 1) return Error{"issue page must be a positive integer"};
    // TransactionID 0 sends no transaction filter; negative values are rejected.
    if (filters.TransactionID < 0) return Error{"issue transaction ID must be a positive integer"};

    auto request = newApplicationRequest(settings, "issues", application);
    if (!request) return request.error();
    setIssuesAccept(*request);
    std::map<std::string, std::string> query{{"issueType", kind}, {"status", status}, {"page", std::to_string(page)}};
    addIssueSelection(query, filters.Environment, filters.Service);
    if (!filters.Level.empty()) query["level"] = filters.Level;
    // Sent under the key "transactionIds[]" with a single id.
    if (filters.TransactionID > 0) query["transactionIds[]"] = std::to_string(filters.TransactionID);
    addQuery(*request, query);

    issueListResponseDTO response;
    if (auto fetched = fetchJSON(*request, response, "Issues"); !fetched) return fetched.error();

    IssueList list;
    for (const auto& dto : response.issues) {
        auto summary = issueSummary(dto);
        if (!summary) return summary.error();
        // One group of the wrong type fails the whole page instead of being dropped.
        if (!issueKindMatches(kind, summary->Kind)) {
            return Error{"Issues response contained unexpected issue type " + term::goQuote(summary->Kind)};
        }
        summary->Kind = kind;
        list.Issues.push_back(std::move(*summary));
    }
    // Project comes from the local application, not from the reply's criteria.
    list.Project = ProjectName(application);
    list.Environment = response.criteria.environment;
    list.Service = response.criteria.service;
    // Status is the normalized request, so "" becomes "open"; the backend's echoed status is not
    // read.
    list.Status = status;
    // The echoed level wins when non-empty; otherwise the requested level is kept.
    list.Level = response.criteria.level.empty() ? filters.Level : response.criteria.level;
    list.TransactionID = filters.TransactionID;
    list.TransactionName = response.criteria.transactionName;
    list.Pagination = {response.pagination.page, response.pagination.totalPages, response.pagination.totalItems};
    return list;
}

Result<IssueDetails> FetchIssue(const GlobalSettings& settings, const Application& application, const IssueKind& kind,
                                const std::string& id) {
    if (auto status = validateIssueKind(kind); !status) return status.error();
    // A whitespace-only id fails; the untrimmed id is escaped into the path.
    if (trimSpace(id).empty()) return Error{"issue ID must not be empty"};

    auto request = newApplicationRequest(settings, "issues/" + url::escapePathSegment(id), application);
    if (!request) return request.error();
    setIssuesAccept(*request);
    // issueType is sent only for kinds other than error.
    if (kind != kIssueKindError) addQuery(*request, {{"issueType", kind}});

    issueDetailsResponseDTO response;
    if (auto fetched = fetchJSON(*request, response, "Issue"); !fetched) return fetched.error();
    const issueDetailsDTO& dto = response.issue;

    auto summary = issueSummary(dto);
    if (!summary) return summary.error();
    // An empty ID after decoding is read as a reply without issue details.
    if (summary->ID.empty()) return Error{"Issue response did not contain issue details"};
    // A group of another kind is as good as missing for this command family.
    if (!issueKindMatches(kind, summary->Kind)) return notFoundError("Issue");
    summary->Kind = kind;

    // An empty lastReopened gives the zero time, not an error.
    auto reopened = parseIssueTime(dto.lastReopened);
    if (!reopened) return Error{"invalid issue last-reopened timestamp: " + reopened.errorText()};
    auto occurrence = latestOccurrence(dto.latestOccurrence);
    if (!occurrence) return occurrence.error();
    auto buckets = occurrenceBuckets(dto.occurrenceDistribution.buckets);
    if (!buckets) return buckets.error();

    IssueDetails details;
    // Assigns only the IssueSummary part; the detail members are filled by the lines below.
    static_cast<IssueSummary&>(details) = std::move(*summary);
    details.Project = ProjectName(application);
    details.LastReopened = *reopened;
    for (const auto& transaction : dto.transactions) details.Transactions.push_back({transaction.name, transaction.count});
    // stable_sort keeps the backend's order for equal names, so two entries named "a" stay in the
    // order they arrived.
    std::stable_sort(details.Transactions.begin(), details.Transactions.end(),
                     [](const IssueTransaction& a, const IssueTransaction& b) { return a.Name < b.Name; });
    details.OccurrenceDistribution.RetentionDays = dto.occurrenceDistribution.retentionDays;
    details.OccurrenceDistribution.TotalOccurrences = dto.occurrenceDistribution.totalOccurrences;
    details.OccurrenceDistribution.Buckets = std::move(*buckets);
    details.LatestOccurrence = std::move(*occurrence);
    return details;
}

}  // namespace quillmar::backend
