// `quillmar error list`, `non-fatal list` and `slow-sql list`: the requests,
// the list view and every validation path.
#include <gtest/gtest.h>
#include <httplib.h>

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

// Every list request in this file targets this exact path, and the tests find those requests by
// comparing against it with requestsTo. The project segment must match acme/shop, which
// IssueListShop writes as the default project.
const std::string kIssuesPath = "/apps/api/acme/shop/issues";

// Page 2 of 3: a full error group and a bare one whose ID looks like a flag.
const std::string kErrorPage = R"({
        "issues": [
          {"id": "err/1", "issueType": "error", "exceptionType": "PDOException", "type": "Uncaught exception",
           "message": "Connection refused\r\nwhile locking order 7\n", "source": "src/Repo.php:88",
           "occurrences": 1234, "occurrencesSinceLastRelease": 56, "lastOccurred": "2025-03-14T11:56:00+01:00",
           "status": "open", "annotations": []},
          {"id": "-x", "issueType": "error", "message": "   ", "occurrences": 1, "status": "resolved"}
        ],
        "criteria": {"environment": "production", "service": "web", "status": "all"},
        "pagination": {"page": 2, "totalPages": 3, "totalItems": 1204}})";

// An empty page of deprecations filtered by transaction, across all services.
const std::string kEmptyNonFatalPage = R"({"issues": [],
        "criteria": {"environment": "production", "service": "__all", "transactionName": "CheckoutController::submitAction"},
        "pagination": {"page": 1, "totalPages": 1, "totalItems": 0}})";

// The duration annotation 2840000 is shown as 2.84 s in the text view and as queryTimeMs 2840 in
// JSON, so the tests fix the scale at 2840000 → 2840 ms → 2.84 s. The empty level in criteria
// comes back as a null level in JSON output.
const std::string kSlowSQLPage = R"({"issues": [{"id": "sql_1", "issueType": "slowsql", "message": "SELECT *\nFROM orders",
                       "occurrences": 3, "status": "open", "annotations": {"duration": 2840000}}],
                       "criteria": {"environment": "production", "service": "worker", "level": ""},
                       "pagination": {"page": 1, "totalPages": 1, "totalItems": 1}})";

// One group of each non-fatal level.
const std::string kNonFatalLevelsPage = R"({"issues": [{"id": "w", "issueType": "warning"}, {"id": "n", "issueType": "notice"},
                                  {"id": "d", "issueType": "deprecated"}],
                       "criteria": {"environment": "staging", "service": "__all"},
                       "pagination": {"page": 1, "totalPages": 1, "totalItems": 3}})";

// Fixture built fresh by each test. The fake backend serves settings for acme/shop and acme/blog,
// and the environment's settings point at that backend with acme/shop as the default, so any
// command without a project argument targets acme/shop. Building it records no request:
// InvalidFlagsFailBeforeAnyRequest expects an empty request list after runs that fail early.
struct IssueListShop {
    FakeBackend backend;
    TestEnv env;
    IssueListShop() {
        backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}, {"acme/blog", e2e::app("acme", "blog")}});
        // The third argument makes acme/shop the default project. The non-fatal and slow-sql runs
        // below rely on it because they omit the project.
        env.writeSettings(backend.base(), nlohmann::json::object(), "acme/shop");
    }
};

// Covers the full text view of an error page: a message with CRLF and a trailing newline, a blank
// message shown as n/a, comma grouping, conversion to UTC, and a next-page hint rebuilt from the
// filters.
TEST(IssueList, ErrorPageWithFiltersAndHints) {
    IssueListShop shop;
    shop.backend.onJSON("GET", kIssuesPath, 200, kErrorPage);

    // The flags are mixed short and long and given out of order. The next-page hint below re-emits
    // them in long form, in the order environment, service, status, page, with page raised from 2
    // to 3 because totalPages is 3.
    auto r = shop.env.run({"errors", "list", "acme/shop", "--status=all", "--page=2", "-s", "web", "-e", "production"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The "\r\n" in the first message becomes a plain line break, and the trailing "\n" leaves an
    // indented empty last line. The all-space message of "-x" counts as absent and prints n/a, and
    // its missing occurrencesSinceLastRelease prints 0. 11:56 at +01:00 is shown as 10:56 UTC.
    // 1234 and 1204 gain comma grouping. The inspect hint names the first group, err/1.
    EXPECT_EQ(r.out,
              "\nQuillmar Errors\n\n"
              "Project: acme/shop\n"
              "Environment: production\n"
              "Service: web\n"
              "Status: all\n"
              "\nERROR GROUPS\n"
              "1. err/1\n"
              "   Message:         Connection refused\n"
              "                    while locking order 7\n"
              "                    \n"
              "   Type:            Uncaught exception (PDOException)\n"
              "   Source:          src/Repo.php:88\n"
              "   Occurrences:     1,234 total · 56 since release\n"
              "   Last occurrence: 2025-03-14 10:56:00 UTC\n"
              "   Level:           error\n"
              "   Status:          open\n"
              "\n"
              "2. -x\n"
              "   Message:         n/a\n"
              "   Type:            n/a\n"
              "   Source:          n/a\n"
              "   Occurrences:     1 total · 0 since release\n"
              "   Last occurrence: n/a\n"
              "   Level:           error\n"
              "   Status:          resolved\n"
              "Page 2 of 3 · 1,204 error groups\n"
              "Inspect an error: quillmar error show acme/shop err/1\n"
              "Next page: quillmar error list acme/shop --environment=production --service=web --status=all --page=3\n"
              "\n");

    // A list run makes exactly one issues request. The query string is compared verbatim, so the
    // parameter names (env, issueType, page, s, status) and their order are pinned here. The error
    // family sends issueType=error.
    auto requests = shop.backend.requestsTo(kIssuesPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "env=production&issueType=error&page=2&s=web&status=all");
    // Both headers are compared verbatim. test-token is the token the test environment supplies.
    EXPECT_EQ(requests[0].headers.at("accept"), "application/vnd.quillmar.issues.v2+json");
    EXPECT_EQ(requests[0].headers.at("authorization"), "Bearer test-token");
}

// The deprecation alias is normalized to deprecated, and "+7" is accepted as transaction 7. The
// transaction line shows the name from the response criteria rather than the flag value.
TEST(IssueList, EmptyNonFatalPageWithLevelAndTransaction) {
    IssueListShop shop;
    shop.backend.onJSON("GET", kIssuesPath, 200, kEmptyNonFatalPage);

    // No project argument is given, so the default acme/shop is used. A leading plus is accepted
    // here, while "7x", " 7", "0" and "-3" are rejected in InvalidFlagsFailBeforeAnyRequest.
    auto r = shop.env.run({"non-fatal", "list", "--level=deprecation", "--transaction=+7"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Service reads "All" because criteria.service is __all. Status reads open even though no
    // --status flag was given.
    EXPECT_EQ(r.out,
              "\nQuillmar Non-Fatals\n\n"
              "Project: acme/shop\n"
              "Environment: production\n"
              "Service: All\n"
              "Status: open\n"
              "Level: deprecated\n"
              "Transaction: CheckoutController::submitAction\n"
              "\nNON-FATAL GROUPS\n"
              "No non-fatal groups matched these filters.\n"
              "Page 1 of 1 · 0 non-fatal groups\n"
              "\n");
    auto requests = shop.backend.requestsTo(kIssuesPath);
    ASSERT_EQ(requests.size(), 1u);
    // With no flags beyond level and transaction, the request sends status=open and page=1 as
    // defaults and s=__all for all services. No env parameter is sent. The transaction goes as
    // transactionIds[] with the brackets percent-encoded (%5B%5D), and the level is already
    // normalized to deprecated.
    EXPECT_EQ(requests[0].query, "issueType=non-fatals&level=deprecated&page=1&s=__all&status=open&transactionIds%5B%5D=7");

    // Styling: dim hints and bold labels and titles.
    shop.env.env["NO_COLOR"] = "";
    // With NO_COLOR set to an empty string, this run emits ANSI styling: bold (ESC[1m) on labels
    // and section titles, and dim (ESC[2m) on the empty-result line and the page summary, each
    // closed with ESC[0m. The plural "non-fatals" spelling is accepted as the same command.
    auto styled = shop.env.run({"non-fatals", "list"});
    EXPECT_NE(styled.out.find("\x1b[1mProject:\x1b[0m acme/shop\n"), std::string::npos) << styled.out;
    EXPECT_NE(styled.out.find("\n\x1b[1mNON-FATAL GROUPS\x1b[0m\n\x1b[2mNo non-fatal groups matched these filters.\x1b[0m\n"
                              "\x1b[2mPage 1 of 1 · 0 non-fatal groups\x1b[0m\n\n"),
              std::string::npos)
        << styled.out;
}

// One handler answers both families by branching on the issueType query parameter, so the slow SQL
// run and the non-fatal run in this test each get their own page.
TEST(IssueList, NonFatalLevelsAndSlowSQLQueryTime) {
    IssueListShop shop;
    shop.backend.on("GET", kIssuesPath, [](const httplib::Request& request, httplib::Response& response) {
        std::string body;
        // httplib's get_param_value returns an empty string for an absent parameter, so every
        // request that is not slowsql, the non-fatal one included, gets the levels page.
        if (request.get_param_value("issueType") == "slowsql") {
            body = kSlowSQLPage;
        } else {
            body = kNonFatalLevelsPage;
        }
        response.set_content(body, "application/json");
    });

    // Slow SQL rows label the text "Query" instead of "Message", continue the multi-line query at
    // the value column, and add a Query time line taken from the duration annotation. The summary
    // counts "slow SQL groups" and the hint uses "Inspect a slow SQL".
    auto slow = shop.env.run({"slow-sql", "list", "-s", "worker"});
    ASSERT_EQ(slow.status, 0) << slow.err;
    EXPECT_NE(slow.out.find("\nSLOW SQL GROUPS\n"
                            "1. sql_1\n"
                            "   Query:           SELECT *\n"
                            "                    FROM orders\n"
                            "   Source:          n/a\n"
                            "   Query time:      2.84 s\n"
                            "   Occurrences:     3 total · 0 since release\n"
                            "   Last occurrence: n/a\n"
                            "   Level:           slowsql\n"
                            "   Status:          open\n"
                            "Page 1 of 1 · 1 slow SQL groups\n"
                            "Inspect a slow SQL: quillmar slow-sql show acme/shop sql_1\n\n"),
              std::string::npos)
        << slow.out;

    // Each non-fatal row prints its own issueType as its Level. The inspect hint names the first
    // group, w.
    auto nonFatals = shop.env.run({"non-fatal", "list", "-e", "staging"});
    ASSERT_EQ(nonFatals.status, 0) << nonFatals.err;
    for (const char* level : {"warning", "notice", "deprecated"}) {
        EXPECT_NE(nonFatals.out.find(std::string("   Level:           ") + level + "\n"), std::string::npos) << level;
    }
    EXPECT_NE(nonFatals.out.find("Inspect a non-fatal: quillmar non-fatal show acme/shop w\n"), std::string::npos);
}

// JSON mode echoes the filters and uses null for an absent level or transaction. It adds the page
// counts, puts the groups under "errors", and gives followUps as argv arrays that mirror the text
// hints.
TEST(IssueList, JsonErrorPageCarriesGroupsPagesAndFollowUps) {
    IssueListShop shop;
    shop.backend.onJSON("GET", kIssuesPath, 200, kErrorPage);
    auto doc = jsonOutput(
        shop.env.run({"errors", "list", "acme/shop", "--status=all", "--page=2", "-s", "web", "-e", "production", "--json"}));
    EXPECT_EQ(doc["project"], "acme/shop");
    EXPECT_EQ(doc["environment"], "production");
    EXPECT_EQ(doc["service"], "web");
    EXPECT_EQ(doc["status"], "all");
    EXPECT_EQ(doc["level"], nullptr);
    EXPECT_EQ(doc["transaction"], nullptr);
    EXPECT_EQ(doc["page"], 2);
    EXPECT_EQ(doc["totalPages"], 3);
    EXPECT_EQ(doc["totalItems"], 1204);
    ASSERT_EQ(doc["errors"].size(), 2u);
    // Each group is normalized. CRLF becomes LF, and lastOccurred is rewritten to UTC with a Z
    // suffix (11:56+01:00 → 10:56Z). A missing firstOccurred becomes null, missing environments
    // and services become empty arrays, and the empty annotations array becomes an empty object.
    EXPECT_EQ(doc["errors"][0], nlohmann::ordered_json::parse(R"({
        "id": "err/1", "issueType": "error", "exceptionType": "PDOException", "type": "Uncaught exception",
        "message": "Connection refused\nwhile locking order 7\n", "source": "src/Repo.php:88",
        "occurrences": 1234, "occurrencesSinceLastRelease": 56, "firstOccurred": null,
        "lastOccurred": "2025-03-14T10:56:00Z", "status": "open", "environments": [], "services": [],
        "annotations": {}})"));
    EXPECT_EQ(doc["errors"][1]["id"], "-x");
    EXPECT_EQ(doc["errors"][1]["status"], "resolved");
    // The first entry is the show command for the first group, with its slash kept unescaped. The
    // second is the list command for page 3, carrying the same long-form flags as the text hint.
    EXPECT_EQ(doc["followUps"], nlohmann::ordered_json::parse(R"([
        ["quillmar", "error", "show", "acme/shop", "err/1"],
        ["quillmar", "error", "list", "acme/shop", "--environment=production", "--service=web", "--status=all",
         "--page=3"]])"));
}

// Table-driven check that each family's groups sit under its own key (nonFatals, slowSqls) with
// family-specific normalization. In JSON, service keeps the raw __all where the text view says
// All. The transaction becomes {id, name}, joining the parsed flag value with the criteria name.
// followUps is empty when there are no groups. The numeric duration annotation turns into the
// string "2840000", while queryTimeMs is 2840.
TEST(IssueList, JsonGroupsOfEachFamilyUnderTheirOwnKey) {
    struct Case {
        std::vector<std::string> args;
        std::string body;
        std::map<std::string, nlohmann::json> members;  // JSON pointer: expected value
    } cases[] = {
        {{"non-fatal", "list", "--level=deprecation", "--transaction=+7", "--json"}, kEmptyNonFatalPage,
         {{"/nonFatals", nlohmann::json::array()},
          {"/service", "__all"},
          {"/level", "deprecated"},
          {"/transaction", {{"id", 7}, {"name", "CheckoutController::submitAction"}}},
          {"/followUps", nlohmann::json::array()}}},
        {{"non-fatal", "list", "-e", "staging", "--json"}, kNonFatalLevelsPage,
         {{"/nonFatals/0/issueType", "warning"},
          {"/nonFatals/1/issueType", "notice"},
          {"/nonFatals/2/issueType", "deprecated"},
          {"/followUps", {{"quillmar", "non-fatal", "show", "acme/shop", "w"}}}}},
        {{"slow-sql", "list", "-s", "worker", "--json"}, kSlowSQLPage,
         {{"/slowSqls/0/message", "SELECT *\nFROM orders"},
          {"/slowSqls/0/annotations", {{"duration", "2840000"}}},
          {"/slowSqls/0/queryTimeMs", 2840},
          {"/level", nullptr},
          {"/followUps", {{"quillmar", "slow-sql", "show", "acme/shop", "sql_1"}}}}},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case keeps each case's canned page and recorded requests separate.
        IssueListShop shop;
        shop.backend.onJSON("GET", kIssuesPath, 200, c.body);
        // value() with a JSON pointer returns the "<missing>" sentinel instead of throwing when
        // the path is absent. A missing member therefore shows up as a mismatch tagged with its
        // pointer.
        nlohmann::json doc = jsonOutput(shop.env.run(c.args));
        for (const auto& [pointer, expected] : c.members)
            EXPECT_EQ(doc.value(nlohmann::json::json_pointer(pointer), nlohmann::json("<missing>")), expected)
                << c.args.front() << " " << pointer;
    }
}

// Each bad value must exit 1 with one error line and no stdout. The rules shown are: the status
// must be one of four words and empty is rejected; page must be at least 1; transaction takes no
// minus sign, trailing characters or leading space; level is case-sensitive ("Warning" fails) and
// is checked before status.
TEST(IssueList, InvalidFlagsFailBeforeAnyRequest) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"error", "list", "--status=closed"}, "--status must be one of open, resolved, ignored, or all"},
        {{"error", "list", "--status="}, "--status must be one of open, resolved, ignored, or all"},
        {{"slow-sql", "list", "--page=0"}, "--page must be a positive integer"},
        {{"error", "list", "--page=-2"}, "--page must be a positive integer"},
        {{"error", "list", "--transaction=0"}, "--transaction must be a positive integer"},
        {{"error", "list", "--transaction=-3"}, "--transaction must be a positive integer"},
        {{"non-fatal", "list", "--transaction=7x"}, "--transaction must be a positive integer"},
        {{"non-fatal", "list", "--transaction= 7"}, "--transaction must be a positive integer"},
        // The level is checked first.
        {{"non-fatal", "list", "--level=Warning", "--status=closed"},
         "--level must be one of warning, notice, deprecated, or deprecation"},
    };
    // One fixture is shared by every case, so the single empty-requests check after the loop
    // proves that no run, not even a settings fetch, reached the backend.
    IssueListShop shop;
    for (const auto& c : cases) {
        auto r = shop.env.run(c.args);
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_EQ(r.err, errorLine(c.message)) << c.args.back();
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(shop.backend.requests().empty());

    // Argument counts are the parser's: status 1 with usage help.
    auto extra = shop.env.run({"error", "list", "acme/shop", "more"});
    EXPECT_EQ(extra.status, 1);
    EXPECT_NE(extra.err.find("USAGE"), std::string::npos) << extra.err;
}

// The allowed values are declared on the flags, for help, completion and tool schemas.
TEST(IssueList, HelpJsonNamesTheAllowedValues) {
    // Help output needs no backend, so a bare TestEnv with no settings is enough.
    TestEnv env;
    for (const std::string family : {"error", "non-fatal", "slow-sql"}) {
        nlohmann::json doc = jsonOutput(env.run({"help", "--json", family, "list"}));
        std::map<std::string, nlohmann::json> flags;
        // Flags are indexed by name so that each check reads a flag's declared values or minimum
        // directly. The else branch uses count, so the level check does not insert an entry into
        // the map.
        for (const auto& flag : doc["commands"][0]["flags"]) flags[flag["name"]] = flag;
        EXPECT_EQ(flags["status"]["values"], nlohmann::json({"open", "resolved", "ignored", "all"})) << family;
        EXPECT_EQ(flags["page"]["minimum"], 1) << family;
        EXPECT_FALSE(flags["transaction"].contains("values")) << family;
        if (family == "non-fatal") {
            EXPECT_EQ(flags["level"]["values"], nlohmann::json({"warning", "notice", "deprecated", "deprecation"}));
        } else {
            EXPECT_EQ(flags.count("level"), 0u) << family;
        }
    }
}

// Backend failures exit 10, and stderr starts with the error line. A 404 reads "Issues not found"
// and other statuses name their code. A 200 body is still validated: the non-fatal list rejects an
// error group, a non-empty annotations array and an unparseable lastOccurred.
TEST(IssueList, ProjectAndBackendFailures) {
    struct Case {
        int httpStatus;
        std::string body;
        std::string message;
    } cases[] = {
        {404, "{}", "Issues not found"},
        {500, "oops", "Issues request failed with status code 500"},
        {200, R"({"issues": [{"id": "e", "issueType": "error"}]})", "Issues response contained unexpected issue type \"error\""},
        {200, R"({"issues": [{"id": "w", "issueType": "warning", "annotations": [1]}]})",
         "issue annotations array must be empty"},
        {200, R"({"issues": [{"id": "w", "issueType": "warning", "lastOccurred": "yesterday"}]})",
         "invalid issue last-occurrence timestamp: "},
    };
    for (const auto& c : cases) {
        IssueListShop shop;
        shop.backend.onJSON("GET", kIssuesPath, c.httpStatus, c.body);
        auto r = shop.env.run({"non-fatal", "list"});
        EXPECT_EQ(r.status, 10) << c.message;
        // rfind with position 0 can match only at the start, so this is a prefix check: a newline,
        // the red code, "Error: ", then the message. Anything after it, such as the detail that
        // follows the timestamp message's ": ", goes unchecked.
        EXPECT_EQ(r.err.rfind("\n" + kRed + "Error: " + c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }

    IssueListShop shop;
    // A truncated JSON body also exits 10 with no stdout. Its message is not pinned.
    shop.backend.onJSON("GET", kIssuesPath, 200, R"({"issues": [)");
    auto malformed = shop.env.run({"error", "list"});
    EXPECT_EQ(malformed.status, 10);
    EXPECT_EQ(malformed.out, "");

    // An unknown project exits 1, not the 10 used for backend failures. It runs on the same
    // fixture as the malformed case.
    auto unknown = shop.env.run({"error", "list", "acme/nope"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, errorLine("Unknown Quillmar project \"acme/nope\""));
}

}  // namespace
