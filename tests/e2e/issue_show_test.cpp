// `quillmar error show`, `non-fatal show` and `slow-sql show`: the request,
// the detail view and the not-found rewording.
#include <gtest/gtest.h>

#include "expected_output.h"
#include "harness.h"
#include "json_checks.h"

using e2e::expectJsonError;
using e2e::FakeBackend;
using e2e::jsonOutput;
using e2e::kRed;
using e2e::errorLine;
using e2e::TestEnv;

namespace {

// Used as a pattern so one canned response answers whichever group ID is requested, including a
// percent-encoded one.
const std::string kIssuePattern = R"(/apps/api/acme/shop/issues/.+)";

// An error group with every section: unsorted environments and transactions,
// a latest occurrence with a zone offset, lenient stack frames.
const std::string kErrorGroup = R"({"issue": {
        "id": "a/b c", "issueType": "error", "exceptionType": "PDOException", "type": "Uncaught exception",
        "message": "Connection refused", "source": "src/Repo.php:88", "occurrences": 1234,
        "occurrencesSinceLastRelease": 5, "firstOccurred": "2025-02-12T09:00:00Z",
        "lastOccurred": "2025-03-14T11:56:00Z", "lastReopened": "", "status": "open",
        "environments": ["staging", "production"], "services": ["web"],
        "transactions": [{"name": "b", "count": 1}, {"name": "a", "count": 0}, {"name": "b", "count": 1234}],
        "occurrenceDistribution": {"retentionDays": 30, "totalOccurrences": 1234, "buckets": [
          {"start": "2025-03-14T00:00:00Z", "end": "2025-03-14T08:00:00Z", "count": 3},
          {"start": "2025-03-14T08:00:00Z", "end": "2025-03-14T16:00:00Z", "count": 8}]},
        "latestOccurrence": {"time": "2025-03-14T12:56:00+01:00", "message": "Connection refused\nat line 2\n",
          "type": "PDOException", "code": "E42", "service": "web", "environment": "production",
          "transaction": "POST /checkout",
          "stackTrace": [{"file": "src/Repo.php", "line": "88", "function": "Repo::lock", "previousException": {"x": 1}},
                         {"file": null, "line": 12.7, "function": null, "previousException": null},
                         {"line": "n/a"}],
          "annotations": {"user.id": 40211, "http.method": "POST"}}},
        "criteria": {"environment": "production"}})";

// A slow SQL group whose query time comes from the group, not its latest occurrence.
const std::string kSlowSQLGroup = R"({"issue": {
        "id": "sql_1", "issueType": "slowsql", "message": "SELECT 1", "status": "open",
        "annotations": {"duration": "2840000"},
        "occurrenceDistribution": {"retentionDays": 0, "totalOccurrences": 0, "buckets": []},
        "latestOccurrence": {"message": "  ", "code": "0", "annotations": {"duration": "soon"}}}})";

// Same setup as the list fixture: two projects are served and acme/shop is the default.
struct IssueShowShop {
    FakeBackend backend;
    TestEnv env;
    IssueShowShop() {
        backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}, {"acme/blog", e2e::app("acme", "blog")}});
        env.writeSettings(backend.base(), nlohmann::json::object(), "acme/shop");
    }
};

// Every detail section is filled. The empty lastReopened prints n/a. The text view sorts
// environments by name. Transactions are ordered by name, then count, and the zero-count entry "a"
// prints without a count. The latest occurrence's 12:56+01:00 becomes 11:56 UTC.
TEST(IssueShow, ErrorGroupWithEverySection) {
    IssueShowShop shop;
    shop.backend.onJSON("GET", kIssuePattern, 200, kErrorGroup);

    // The ID contains a slash and a space, yet it is taken as one argument and encoded as a single
    // path segment (see the request check below).
    auto r = shop.env.run({"error", "show", "acme/shop", "a/b c"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Stack frames are read leniently. The string line "88" prints as 88 and 12.7 as 12, while
    // "n/a" leaves no line. A null or missing function prints {main}. A null file with a line
    // prints ":12", and a frame with neither prints "unknown source". previousException is printed
    // as compact JSON. The peak bucket (8) draws the full block, and context keys come out sorted.
    EXPECT_EQ(r.out,
              "\n"
              "Project: acme/shop\n"
              "Error ID: a/b c\n"
              "Type: Uncaught exception (PDOException)\n"
              "Level: error\n"
              "Status: open\n"
              "\nGROUP\n"
              "  Source:             src/Repo.php:88\n"
              "  Occurrences:        1,234\n"
              "  Since Last Release: 5\n"
              "  First Occurrence:   2025-02-12 09:00:00 UTC\n"
              "  Last Occurrence:    2025-03-14 11:56:00 UTC\n"
              "  Last (Re-)Opened:   n/a\n"
              "\nOCCURRENCE DISTRIBUTION (30-DAY RETENTION)\n"
              "  ▃█\n"
              "  2025-03-14 00:00 UTC" + std::string(17, ' ') + " → 2025-03-14 16:00 UTC\n"
              "  1,234 occurrences in 30-day retention\n"
              "  Peak bucket: 8 occurrences · 2025-03-14 08:00 UTC → 2025-03-14 16:00 UTC\n"
              "\nLATEST OCCURRENCE\n"
              "  Time:        2025-03-14 11:56:00 UTC\n"
              "  Type:        PDOException\n"
              "  Code:        E42\n"
              "  Environment: production\n"
              "  Service:     web\n"
              "  Transaction: POST /checkout\n"
              "  Message:\n"
              "    Connection refused\n"
              "    at line 2\n"
              "    \n"
              "\nAFFECTED\n"
              "  Environments: production, staging\n"
              "  Services:     web\n"
              "  Transactions:\n"
              "    a\n"
              "    b (1 occurrences)\n"
              "    b (1,234 occurrences)\n"
              "\nSTACK TRACE\n"
              "  #0 Repo::lock at src/Repo.php:88\n"
              "    Previous exception: {\"x\":1}\n"
              "  #1 {main} at :12\n"
              "  #2 {main} at unknown source\n"
              "\nCONTEXT\n"
              "  http.method: POST\n"
              "  user.id:     40211\n"
              "\n");

    // Two requests are recorded: the settings fetch, then the group. "a/b c" is sent as a%2Fb%20c,
    // so the slash cannot split the path. The error family sends no query string, while slowsql
    // and non-fatal add issueType.
    auto requests = shop.backend.requests();
    ASSERT_EQ(requests.size(), 2u);  // settings, then the group
    EXPECT_EQ(requests[1].path, "/apps/api/acme/shop/issues/a%2Fb%20c");
    EXPECT_EQ(requests[1].query, "");
    EXPECT_EQ(requests[1].headers.at("accept"), "application/vnd.quillmar.issues.v2+json");
}

// Query time is taken from the group's own duration "2840000" → 2.84 s, not from the latest
// occurrence's unparseable "soon". The all-space latest message prints "No query recorded.", and
// no Code line appears. With retentionDays 0 and no buckets, the heading has no retention suffix
// and the section reports nothing recorded.
TEST(IssueShow, SlowSQLGroupWithoutOptionalSections) {
    IssueShowShop shop;
    shop.backend.onJSON("GET", kIssuePattern, 200, kSlowSQLGroup);

    // One argument: the ID, in the default project.
    auto r = shop.env.run({"slow-sqls", "show", "sql_1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\n"
              "Project: acme/shop\n"
              "Slow SQL ID: sql_1\n"
              "Query time: 2.84 s\n"
              "Level: slowsql\n"
              "Status: open\n"
              "\nGROUP\n"
              "  Source:             n/a\n"
              "  Occurrences:        0\n"
              "  Since Last Release: 0\n"
              "  First Occurrence:   n/a\n"
              "  Last Occurrence:    n/a\n"
              "  Last (Re-)Opened:   n/a\n"
              "\nOCCURRENCE DISTRIBUTION\n"
              "  No occurrence distribution recorded.\n"
              "\nLATEST OCCURRENCE\n"
              "  Time:        n/a\n"
              "  Type:        n/a\n"
              "  Environment: n/a\n"
              "  Service:     n/a\n"
              "  Transaction: n/a\n"
              "  Query:\n"
              "    No query recorded.\n"
              "\nAFFECTED\n"
              "  Environments: n/a\n"
              "  Services:     n/a\n"
              "  Transactions:\n"
              "    No transactions recorded.\n"
              "\nSTACK TRACE\n"
              "  No stack trace recorded.\n"
              "\nCONTEXT\n"
              "  No context annotations recorded.\n"
              "\n");
    auto requests = shop.backend.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/apps/api/acme/shop/issues/sql_1");
    // The slow SQL family sends issueType=slowsql on the show request.
    EXPECT_EQ(requests[1].query, "issueType=slowsql");
}

// JSON keeps the wire key names but normalizes values. lastReopened "" becomes null. Environments
// keep response order, unlike the sorted text view. Transactions are sorted, and count 0 becomes
// null. Frame lines become integers (88, 12) or null, and null or missing file and function become
// "". previousException becomes a compact string, and annotation values become strings (40211 →
// "40211"). peakBucket is the bucket with count 8. The error family gets neither queryTimeMs nor
// followUps.
TEST(IssueShow, JsonErrorGroupCarriesEverySectionUnderItsWireKeys) {
    IssueShowShop shop;
    shop.backend.onJSON("GET", kIssuePattern, 200, kErrorGroup);
    nlohmann::json doc = jsonOutput(shop.env.run({"error", "show", "acme/shop", "a/b c", "--json"}));
    EXPECT_EQ(doc["id"], "a/b c");
    EXPECT_EQ(doc["issueType"], "error");
    EXPECT_EQ(doc["exceptionType"], "PDOException");
    EXPECT_EQ(doc["type"], "Uncaught exception");
    EXPECT_EQ(doc["source"], "src/Repo.php:88");
    EXPECT_EQ(doc["occurrences"], 1234);
    EXPECT_EQ(doc["occurrencesSinceLastRelease"], 5);
    EXPECT_EQ(doc["firstOccurred"], "2025-02-12T09:00:00Z");
    EXPECT_EQ(doc["lastOccurred"], "2025-03-14T11:56:00Z");
    EXPECT_EQ(doc["lastReopened"], nullptr);
    EXPECT_EQ(doc["status"], "open");
    EXPECT_EQ(doc["environments"], nlohmann::json({"staging", "production"}));
    EXPECT_EQ(doc["services"], nlohmann::json({"web"}));
    EXPECT_EQ(doc["transactions"], nlohmann::json::parse(R"([
        {"name": "a", "count": null}, {"name": "b", "count": 1}, {"name": "b", "count": 1234}])"));
    EXPECT_EQ(doc["occurrenceDistribution"], nlohmann::json::parse(R"({"retentionDays": 30, "totalOccurrences": 1234,
        "buckets": [{"start": "2025-03-14T00:00:00Z", "end": "2025-03-14T08:00:00Z", "count": 3},
                    {"start": "2025-03-14T08:00:00Z", "end": "2025-03-14T16:00:00Z", "count": 8}]})"));
    EXPECT_EQ(doc["latestOccurrence"], nlohmann::json::parse(R"({
        "time": "2025-03-14T11:56:00Z", "message": "Connection refused\nat line 2\n", "type": "PDOException",
        "code": "E42", "service": "web", "environment": "production", "transaction": "POST /checkout",
        "stackTrace": [
          {"file": "src/Repo.php", "line": 88, "function": "Repo::lock", "previousException": "{\"x\":1}"},
          {"file": "", "line": 12, "function": "", "previousException": null},
          {"file": "", "line": null, "function": "", "previousException": null}],
        "annotations": {"http.method": "POST", "user.id": "40211"}})"));
    EXPECT_EQ(doc["project"], "acme/shop");
    EXPECT_EQ(doc["peakBucket"],
              nlohmann::json::parse(R"({"start": "2025-03-14T08:00:00Z", "end": "2025-03-14T16:00:00Z", "count": 8})"));
    EXPECT_FALSE(doc.contains("queryTimeMs"));
    EXPECT_FALSE(doc.contains("followUps"));
}

// retentionDays 0 comes back as null, and with no buckets peakBucket is null. queryTimeMs is 2840,
// taken from the group annotation. The latest occurrence keeps code "0" and its raw "soon"
// duration. Missing arrays come back as empty arrays.
TEST(IssueShow, JsonSlowSQLGroupWithoutOptionalSections) {
    IssueShowShop shop;
    shop.backend.onJSON("GET", kIssuePattern, 200, kSlowSQLGroup);
    nlohmann::json doc = jsonOutput(shop.env.run({"slow-sqls", "show", "sql_1", "--json"}));
    EXPECT_EQ(doc["id"], "sql_1");
    EXPECT_EQ(doc["issueType"], "slowsql");
    EXPECT_EQ(doc["message"], "SELECT 1");
    EXPECT_EQ(doc["queryTimeMs"], 2840);
    EXPECT_EQ(doc["annotations"], nlohmann::json({{"duration", "2840000"}}));
    EXPECT_EQ(doc["firstOccurred"], nullptr);
    EXPECT_EQ(doc["environments"], nlohmann::json::array());
    EXPECT_EQ(doc["transactions"], nlohmann::json::array());
    EXPECT_EQ(doc["occurrenceDistribution"],
              nlohmann::json::parse(R"({"retentionDays": null, "totalOccurrences": 0, "buckets": []})"));
    EXPECT_EQ(doc["latestOccurrence"]["time"], nullptr);
    EXPECT_EQ(doc["latestOccurrence"]["code"], "0");
    EXPECT_EQ(doc["latestOccurrence"]["stackTrace"], nlohmann::json::array());
    EXPECT_EQ(doc["latestOccurrence"]["annotations"], nlohmann::json({{"duration", "soon"}}));
    EXPECT_EQ(doc["peakBucket"], nullptr);
}

// With --json, each failure keeps its exit status: the reworded not-found exits 1 and the 500
// exits 10.
TEST(IssueShow, JsonFailuresKeepTheirStatus) {
    IssueShowShop shop;
    shop.backend.onJSON("GET", kIssuePattern, 404, "{}");
    expectJsonError(shop.env.run({"error", "show", "acme/shop", "gone", "--json"}), 1,
                    "Error \"gone\" was not found for project \"acme/shop\".");

    IssueShowShop failing;
    failing.backend.onJSON("GET", kIssuePattern, 500, "{}");
    expectJsonError(failing.env.run({"slow-sql", "show", "x", "--json"}), 10, "Issue request failed with status code 500");
}

// The non-fatal header has no Type line even though the response gives "Warning". The latest
// occurrence's duration annotation is listed under CONTEXT, and the query sends
// issueType=non-fatals.
TEST(IssueShow, NonFatalShowsNoTypeLineAndKeepsOtherAnnotations) {
    IssueShowShop shop;
    shop.backend.onJSON("GET", kIssuePattern, 200, R"({"issue": {
        "id": "nf_1", "issueType": "warning", "type": "Warning", "status": "open",
        "latestOccurrence": {"message": "Undefined array key", "annotations": {"duration": "12"}}}})");
    auto r = shop.env.run({"non-fatal", "show", "nf_1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Prefix check: the header lines must start the output in exactly this order, with Level
    // directly after the ID.
    EXPECT_EQ(r.out.rfind("\nProject: acme/shop\nNon-fatal ID: nf_1\nLevel: warning\nStatus: open\n\nGROUP\n", 0), 0u)
        << r.out;
    EXPECT_NE(r.out.find("  Message:\n    Undefined array key\n"), std::string::npos);
    EXPECT_NE(r.out.find("\nCONTEXT\n  duration: 12\n\n"), std::string::npos);
    EXPECT_EQ(shop.backend.requests()[1].query, "issueType=non-fatals");
}

// Years below 1000 are zero-padded to four digits in every timestamp field. Converting 00:30+01:00
// on the first day of year 0 to UTC moves into the previous year, which prints as -0001 with the
// sign ahead of four digits.
TEST(IssueShow, YearsBeforeOneThousandKeepFourDigits) {
    IssueShowShop shop;
    shop.backend.onJSON("GET", kIssuePattern, 200, R"({"issue": {
        "id": "old", "issueType": "error", "status": "open",
        "firstOccurred": "0050-01-01T00:00:00Z", "lastOccurred": "0999-05-01T12:34:56Z",
        "occurrenceDistribution": {"retentionDays": 30, "totalOccurrences": 2, "buckets": [
          {"start": "0999-05-01T00:00:00Z", "end": "0999-05-01T08:00:00Z", "count": 2}]},
        "latestOccurrence": {"time": "0000-01-01T00:30:00+01:00", "message": "m"}}})");
    auto r = shop.env.run({"error", "show", "old"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line : {"  First Occurrence:   0050-01-01 00:00:00 UTC\n",
                             "  Last Occurrence:    0999-05-01 12:34:56 UTC\n",
                             "  Peak bucket: 2 occurrences · 0999-05-01 00:00 UTC → 0999-05-01 08:00 UTC\n",
                             "  Time:        -0001-12-31 23:30:00 UTC\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
}

// A 404 is reworded per family as "<Kind> \"<id>\" was not found for project …" and exits 1. A 200
// that returns a group of another family is reported the same way. Other failures exit 10. In the
// bucket case, the empty objects and the empty start pass, so the first error is the end of bucket
// 2, counted from zero.
TEST(IssueShow, NotFoundAndOtherFailures) {
    struct Case {
        std::vector<std::string> args;
        int httpStatus;
        std::string body;
        int exitStatus;
        std::string message;
    } cases[] = {
        {{"error", "show", "acme/shop", "gone"}, 404, "{}", 1, "Error \"gone\" was not found for project \"acme/shop\"."},
        // A group of another kind is as good as missing.
        {{"slow-sql", "show", "err_1"}, 200, R"({"issue": {"id": "err_1", "issueType": "error"}})", 1,
         "Slow SQL \"err_1\" was not found for project \"acme/shop\"."},
        {{"non-fatal", "show", "x"}, 200, R"({"issue": {"id": "x", "issueType": "slowsql"}})", 1,
         "Non-fatal \"x\" was not found for project \"acme/shop\"."},
        {{"error", "show", "x"}, 500, "{}", 10, "Issue request failed with status code 500"},
        {{"error", "show", "x"}, 200, R"({"issue": {"issueType": "error"}})", 10,
         "Issue response did not contain issue details"},
        {{"error", "show", "x"}, 200,
         R"({"issue": {"id": "x", "issueType": "error", "occurrenceDistribution": {"buckets": [{}, {}, {"start": "", "end": "later"}]}}})",
         10, "invalid occurrence-distribution bucket 2 end timestamp: "},
        {{"error", "show", "x"}, 200, R"({"issue": {"id": "x", "issueType": "error", "lastReopened": "x"}})", 10,
         "invalid issue last-reopened timestamp: "},
        {{"error", "show", "x"}, 200, R"({"issue": {"id": "x", "issueType": "error", "latestOccurrence": {"time": "x"}}})",
         10, "invalid latest-occurrence timestamp: "},
        {{"error", "show", "x"}, 200,
         R"({"issue": {"id": "x", "issueType": "error", "latestOccurrence": {"annotations": "x"}}})", 10,
         "issue annotations must be an object or empty array"},
    };
    for (const auto& c : cases) {
        IssueShowShop shop;
        shop.backend.onJSON("GET", kIssuePattern, c.httpStatus, c.body);
        auto r = shop.env.run(c.args);
        EXPECT_EQ(r.status, c.exitStatus) << c.message;
        // Prefix check as in the list tests: only the start of stderr is compared, so the detail
        // after a timestamp message's ": " is free.
        EXPECT_EQ(r.err.rfind("\n" + kRed + "Error: " + c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(IssueShow, BadArgumentsNeverReachTheBackend) {
    IssueShowShop shop;
    // A whitespace-only ID is rejected with exit 10 and one error line, not with the parser's
    // usage status 1.
    auto blank = shop.env.run({"error", "show", "  "});
    EXPECT_EQ(blank.status, 10);
    EXPECT_EQ(blank.err, errorLine("issue ID must not be empty"));

    // Too many or too few positional arguments go to the argument parser, which exits 1. Usage
    // help is checked only for the first run.
    auto tooMany = shop.env.run({"error", "show", "a", "b", "c"});
    EXPECT_EQ(tooMany.status, 1);
    EXPECT_NE(tooMany.err.find("USAGE"), std::string::npos);
    auto none = shop.env.run({"slow-sql", "show"});
    EXPECT_EQ(none.status, 1);

    auto unknown = shop.env.run({"error", "show", "acme/nope", "x"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, errorLine("Unknown Quillmar project \"acme/nope\""));

    // Together these checks show that none of the four runs requested a group. The second check
    // proves that every recorded request was only the settings fetch.
    EXPECT_TRUE(shop.backend.requestsTo("/apps/api/acme/shop/issues/x").empty());
    for (const auto& request : shop.backend.requests()) EXPECT_EQ(request.path, "/apps/api/cli-settings");
}

}  // namespace
