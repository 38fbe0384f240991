// `quillmar observation list|show` against a fake backend: views, the checks
// made before anything is read or sent, and how backend answers map to
// messages and exit statuses.
#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>

#include "expected_output.h"
#include "harness.h"
#include "json_checks.h"

using e2e::expectJsonError;
using e2e::FakeBackend;
using e2e::jsonOutput;
using e2e::link;
using e2e::TestEnv;
using nlohmann::json;

namespace {

// The list route. Single observations are served under this path followed by a slash and the ID
// (see the second route in the constructor).
const std::string kObservationsPath = "/apps/api/acme/shop/observations";


// The criteria echo the backend sends with every answer. The printed header takes its environment
// and service from here. Tests make the echo disagree with the flags to provoke the not-found
// errors.
json observationCriteria(const std::string& service = "web", const std::string& environment = "production",
              const std::string& status = "open") {
    return {{"organization", "acme"}, {"application", "shop"}, {"environment", environment},
            {"service", service},     {"status", status}};
}

// A minimal list item: the severity goes into the "status" member, which is where the list keeps
// it. Category and source are absent, so the text view prints "n/a" for them.
json entry(const std::string& severity, const std::string& label, const std::string& type) {
    return {{"status", severity}, {"label", label}, {"type", type}};
}

// The description has a CR LF and a trailing newline, to check line splitting. The origins arrive
// out of name order, and "db" carries only a name, so the view must sort them (db, web1, web2) and
// fill the gaps. An impact of 0 still prints, as "0%".
json opcacheDetails() {
    return {{"type", "opcache_low_memory"},
            {"source", "php"},
            {"category", "configuration"},
            {"label", "OPcache is running out of memory"},
            {"label_off", "OPcache has enough memory"},
            {"description", "First line.\r\nSecond line.\n"},
            {"state", "active"},
            {"severity", "warning"},
            {"value_label", "Free memory"},
            {"impact", 0},
            {"affected_origins",
             {{{"name", "web2"}, {"value", "3.1 MB"}, {"severity", "warning"}, {"last_seen", "2025-03-14 11:05:00"}},
              {{"name", "db"}},
              {{"name", "web1"}, {"value", "11 MB"}, {"last_seen", "2025-03-14 10:58:00"}}}},
            {"app_link", "https://q.test/o/opcache"}};
}

// Three entries to be sorted, the second with every member; in "prod eu", with the screen link.
json unsortedListAnswer() {
    // The only entry with origins, occurrences, last seen and a link. Those lines appear for this
    // entry alone in the expected text.
    json full = {{"type", "opcache_low_memory"}, {"source", "php"}, {"label", "OPcache low"}, {"status", "warning"},
                 {"severity", "error"},  // not the list's severity member
                 {"category", "configuration"}, {"origin_count", 2}, {"last_seen", "2025-03-14 11:05:00"},
                 {"occurrences", 1840}, {"origins", {"web2", "web1"}}, {"app_link", "https://q.test/o/opcache"}};
    // Arrival order is warning, error, empty. The expected output lists error first, then warning,
    // then the unrated entry. The counts line tallies one of each rated severity.
    return {{"observations", {full, entry("error", "Xdebug loaded", "xdebug"), entry("", "Unrated", "u")}},
            {"criteria", observationCriteria("web", "prod eu")},
            {"app_link", "https://q.test/o"}};
}
// The short "-e" flag with a value containing a space. This drives the quoted follow-up
// "--environment='prod eu'" and the query encoding "env=prod+eu".
const std::vector<std::string> kUnsortedListArgs{"observation", "list", "--service=web", "-e", "prod eu"};

// No app_link at the top level, so the text view prints no "Observation screen" line.
json emptyListAnswer() {
    return {{"observations", json::array()}, {"criteria", observationCriteria("worker", "production", "all")}};
}

// A resolved bottleneck with one recent trace whose ID looks like a flag.
json bottleneckDetails() {
    // Impact, description, source and affected origins are absent, and the state is "ok". The view
    // therefore shows label_off and the placeholder texts. The trace ID starts with "-", so the
    // follow-up puts "--" before it.
    return {{"type", "bottleneck_sql"}, {"category", "bottleneck"}, {"label", "Slow SQL"},
            {"label_off", "SQL fine"}, {"state", "ok"},
            {"recent_traces",
             {{{"id", "-trace1"}, {"transaction", "Search::index"}, {"title", "GET /search"},
               {"date", "2025-03-14 11:11:00"}, {"response_time_ms", 1234}, {"memory_kb", 1536},
               {"has_callgraph", false}, {"server", "web1"}}}}};
}

// Serves the settings and whatever answer a test sets for the list and for
// any single observation.
class ObservationCommand : public ::testing::Test {
protected:
    // A canned reply. Until a test sets one, a route answers 200 with an empty JSON object.
    struct Answer {
        int status = 200;
        std::string body = "{}";
    };

    // The settings written here point at this backend and name acme/shop. That is why commands
    // that give no project still print "Project: acme/shop".
    ObservationCommand() {
        backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}});
        // Both handlers read the current slot at request time. A test can therefore change the
        // answer between runs of the same fixture.
        backend.on("GET", kObservationsPath, [this](const httplib::Request&, httplib::Response& res) { serve(list_, res); });
        backend.on("GET", kObservationsPath + "/.+", [this](const httplib::Request&, httplib::Response& res) { serve(show_, res); });
        env.writeSettings(backend.base(), json::object(), "acme/shop");
    }

    void answerList(int status, const json& answer) { set(list_, status, answer); }
    void answerShow(int status, const json& answer) { set(show_, status, answer); }
    // Wraps the observation and its criteria echo the way the show route answers.
    void answerDetails(const json& observation, const json& echo = observationCriteria()) {
        answerShow(200, {{"observation", observation}, {"criteria", echo}});
    }

    FakeBackend backend;
    TestEnv env;

private:
    // The body is serialized now. Later edits to the caller's json do not change what is served.
    void set(Answer& slot, int status, const json& answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        slot = {status, answer.dump()};
    }
    // Takes the same mutex as set(), since the handlers and the test body both touch the slots.
    void serve(const Answer& slot, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        res.status = slot.status;
        res.set_content(slot.body, "application/json");
    }

    std::mutex mutex_;
    Answer list_;
    Answer show_;
};

TEST_F(ObservationCommand, ListPrintsSortedEntriesCountsAndFollowUps) {
    answerList(200, unsortedListAnswer());
    auto r = env.run(kUnsortedListArgs);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\nQuillmar Observations\n\n"
              "Project: acme/shop\n"
              "Environment: prod eu\n"
              "Service: web\n"
              "Status: open\n"
              "\nOBSERVATIONS (3)\n"
              "1. Xdebug loaded\n"
              "   Severity: error\n"
              "   Type:     xdebug\n"
              "   Category: n/a\n"
              "   Source:   n/a\n"
              "2. OPcache low\n"
              "   Severity:         warning\n"
              "   Type:             opcache_low_memory\n"
              "   Category:         configuration\n"
              "   Source:           php\n"
              "   Affected origins: 2\n"
              "   Origins:          web2, web1\n"
              "   Occurrences:      1,840\n"
              "   Last seen:        2025-03-14 11:05:00 UTC\n"
              "   UI URL:           " + link("https://q.test/o/opcache") + "\n"
              "3. Unrated\n"
              "   Severity: \n"
              "   Type:     u\n"
              "   Category: n/a\n"
              "   Source:   n/a\n"
              "\n"
              "1 error \u00b7 1 warning\n"
              "Inspect an observation: quillmar observation show acme/shop xdebug --environment='prod eu' --service=web\n"
              "Observation screen: " + link("https://q.test/o") + "\n"
              "\n");
    // requestsTo matches the exact list path, so a single run must make exactly one list request.
    auto requests = backend.requestsTo(kObservationsPath);
    ASSERT_EQ(requests.size(), 1u);
    // The default status "open" is still sent. The parameters come in env, s, status order.
    EXPECT_EQ(requests[0].query, "env=prod+eu&s=web&status=open");
    // The command sends no Accept header.
    EXPECT_EQ(requests[0].headers.count("accept"), 0u);
}

TEST_F(ObservationCommand, EmptyListWithoutScreenLink) {
    answerList(200, emptyListAnswer());
    // The plural "observations" is accepted, and the project can be given as an argument. Only the
    // status reaches the query, since no service or environment flag is given.
    auto r = env.run({"observations", "list", "acme/shop", "--status=all"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\nQuillmar Observations\n\n"
              "Project: acme/shop\nEnvironment: production\nService: worker\nStatus: all\n"
              "\nOBSERVATIONS (0)\n"
              "No observations matched these filters.\n"
              "\n"
              "0 errors \u00b7 0 warnings\n"
              "\n");
    EXPECT_EQ(backend.requestsTo(kObservationsPath).at(0).query, "status=all");
}

TEST_F(ObservationCommand, ListJsonCarriesSortedEntriesCountsAndFollowUps) {
    answerList(200, unsortedListAnswer());
    std::vector<std::string> args = kUnsortedListArgs;
    args.push_back("--json");
    // Same arguments as the text test plus --json. Sorting and counts must match the text view.
    json doc = jsonOutput(env.run(args));
    EXPECT_EQ(doc["project"], "acme/shop");
    EXPECT_EQ(doc["environment"], "prod eu");
    EXPECT_EQ(doc["service"], "web");
    EXPECT_EQ(doc["status"], "open");
    ASSERT_EQ(doc["observations"].size(), 3u);
    std::vector<std::string> types;
    for (const auto& item : doc["observations"]) types.push_back(item["type"].get<std::string>());
    EXPECT_EQ(types, (std::vector<std::string>{"xdebug", "opcache_low_memory", "u"}));
    const json& full = doc["observations"][1];
    EXPECT_EQ(full["label"], "OPcache low");
    EXPECT_EQ(full["status"], "warning");
    EXPECT_EQ(full["category"], "configuration");
    EXPECT_EQ(full["source"], "php");
    EXPECT_EQ(full["origin_count"], 2);
    EXPECT_EQ(full["origins"], json({"web2", "web1"}));
    EXPECT_EQ(full["occurrences"], 1840);
    // JSON carries the timestamp as ISO 8601 with "Z", where text shows " UTC".
    EXPECT_EQ(full["last_seen"], "2025-03-14T11:05:00Z");
    EXPECT_EQ(full["app_link"], "https://q.test/o/opcache");
    EXPECT_EQ(doc["errorCount"], 1);
    EXPECT_EQ(doc["warningCount"], 1);
    EXPECT_EQ(doc["totalPages"], 1);  // one page, always
    EXPECT_EQ(doc["totalItems"], doc["observations"].size());
    EXPECT_EQ(doc["url"], "https://q.test/o");
    // Follow-ups are argument arrays. Here the environment value is left unquoted, unlike the
    // shell-quoted text line.
    EXPECT_EQ(doc["followUps"], json::parse(R"([["quillmar", "observation", "show", "acme/shop", "xdebug",
                                                 "--environment=prod eu", "--service=web"]])"));

    // Setting a new answer on the same fixture replaces the list reply for the next run.
    answerList(200, emptyListAnswer());
    json empty = jsonOutput(env.run({"observations", "list", "acme/shop", "--status=all", "--json"}));
    EXPECT_EQ(empty["observations"], json::array());
    EXPECT_EQ(empty["followUps"], json::array());
    EXPECT_EQ(empty["errorCount"], 0);
    EXPECT_EQ(empty["status"], "all");
}

// A separate environment with no settings. Each rejection must come from the flags alone:
// "closed", an empty value and the capitalised "Open" all exit 1.
TEST_F(ObservationCommand, StatusFlagIsCheckedBeforeAnyFileOrRequest) {
    TestEnv bare;  // no settings at all
    for (std::string status : {"closed", "", "Open"}) {
        auto r = bare.run({"observation", "list", "--status=" + status});
        EXPECT_EQ(r.status, 1) << status;
        EXPECT_EQ(r.err, e2e::errorLine("--status must be one of open, ignored, or all"));
    }
    // An ID made only of whitespace counts as empty, and exits 10 rather than 1.
    auto blankId = bare.run({"observation", "show", "acme/shop", " "});
    EXPECT_EQ(blankId.status, 10);
    EXPECT_EQ(blankId.err, e2e::errorLine("observation ID must not be empty"));
    // The fixture's backend must have recorded no request at all.
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(ObservationCommand, HelpJsonNamesTheAllowedStatuses) {
    json doc = jsonOutput(env.run({"help", "--json", "observation", "list"}));
    json status;
    // Picks the "status" entry out of the first command's flag list. If none matches, status stays
    // null and both checks fail.
    for (const auto& flag : doc["commands"][0]["flags"])
        if (flag["name"] == "status") status = flag;
    EXPECT_EQ(status["default"], "open");
    EXPECT_EQ(status["values"], json({"open", "ignored", "all"}));
}

// Echo mismatches exit 1 with a user-facing not-found message. A missing criteria object, an
// unknown echoed status and HTTP errors exit 10. A 404 here is a generic "not found", unlike
// show's.
TEST_F(ObservationCommand, ListFailures) {
    struct Case {
        int httpStatus;
        json answer;
        std::vector<std::string> flags;
        int exitStatus;
        std::string message;
    };
    // Every case answers with an empty list. Only the echo differs.
    auto answer = [](const json& echo) { return json{{"observations", json::array()}, {"criteria", echo}}; };
    const std::vector<Case> cases{
        {200, answer(observationCriteria("web")), {"--service=www"}, 1, "Service \"www\" was not found for project \"acme/shop\"."},
        {200, answer(observationCriteria("web", "production")), {"-e", "staging"}, 1,
         "Environment \"staging\" was not found for project \"acme/shop\"."},
        {200, answer({{"application", "shop"}}), {}, 10, "Observations response did not contain criteria"},
        {200, answer(observationCriteria("web", "production", "closed")), {}, 10,
         "invalid observation status in response: \"closed\""},
        {404, json::object(), {}, 10, "Observations not found"},
        {502, json::object(), {}, 10, "Observations request failed with status code 502"},
    };
    for (const auto& c : cases) {
        answerList(c.httpStatus, c.answer);
        std::vector<std::string> args{"observation", "list"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        auto r = env.run(args);
        EXPECT_EQ(r.status, c.exitStatus) << c.message;
        EXPECT_EQ(r.err, e2e::errorLine(c.message));
        // Each failure must leave standard output empty.
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(ObservationCommand, ShowPrintsDetailsWithSortedOrigins) {
    answerDetails(opcacheDetails());
    // With a single positional argument, it is taken as the observation ID and the project comes
    // from the settings.
    auto r = env.run({"observation", "show", "opcache_low_memory", "--service=web"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\nQuillmar Observation\n\n"
              "Project:        acme/shop\n"
              "Environment:    production\n"
              "Service:        web\n"
              "Observation ID: opcache_low_memory\n"
              "Label:          OPcache is running out of memory\n"
              "State:          active\n"
              "Severity:       warning\n"
              "Category:       configuration\n"
              "Source:         php\n"
              "Impact:         0%\n"
              "UI URL:         " + link("https://q.test/o/opcache") + "\n"
              "\nDESCRIPTION\n"
              "  First line.\n"
              "  Second line.\n"
              "  \n"
              "\nAFFECTED ORIGINS (3)\n"
              "  db\n"
              "    Free memory: n/a\n"
              "    Last seen:   n/a\n"
              "\n"
              "  web1\n"
              "    Free memory: 11 MB\n"
              "    Last seen:   2025-03-14 10:58:00 UTC\n"
              "\n"
              "  web2\n"
              "    Severity:    warning\n"
              "    Free memory: 3.1 MB\n"
              "    Last seen:   2025-03-14 11:05:00 UTC\n"
              "\n");
    // The ID becomes the last path segment. Only the service goes into the query, since no
    // environment flag was given.
    auto requests = backend.requestsTo(kObservationsPath + "/opcache_low_memory");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "s=web");
}

// Project and ID given positionally. The state "ok" selects label_off as the label. Severity and
// Impact lines are left out because those members are absent. In the trace row, 1234 ms gains a
// thousands separator, and 1536 KB is shown as 1536 / 1024 = 1.5 MB.
TEST_F(ObservationCommand, ShowBottleneckTracesAndLabelChoices) {
    json bottleneck = bottleneckDetails();
    answerDetails(bottleneck);
    auto r = env.run({"observation", "show", "acme/shop", "bottleneck_sql"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\nQuillmar Observation\n\n"
              "Project:        acme/shop\n"
              "Environment:    production\n"
              "Service:        web\n"
              "Observation ID: bottleneck_sql\n"
              "Label:          SQL fine\n"
              "State:          ok\n"
              "Category:       bottleneck\n"
              "Source:         n/a\n"
              "\nDESCRIPTION\n"
              "  No description available.\n"
              "\nAFFECTED ORIGINS (0)\n"
              "  No affected origins reported.\n"
              "\nRECENT TRACES (1)\n"
              " CALLGRAPH |        DATE         | TRACE ID | RESPONSE TIME | MEMORY |  TRANSACTION  | SERVER |   REQUEST   \n"
              "-----------+---------------------+----------+---------------+--------+---------------+--------+-------------\n"
              " no        | 2025-03-14 11:11:00 | -trace1  |      1,234 ms | 1.5 MB | Search::index | web1   | GET /search \n"
              "Inspect a trace: quillmar trace show -- -trace1\n"
              "\n");

    struct Case {
        json changes;
        std::string expectedLine;
        bool tracesSection;
    };
    // The first case: state "active" shows the plain label. The second: an empty label_off falls
    // back to the label even when the state is "ok". The third: an empty trace array still prints
    // the section with a message. The fourth: a configuration category with null traces drops the
    // section.
    const std::vector<Case> cases{
        {{{"state", "active"}}, "Label:          Slow SQL\n", true},
        {{{"state", "ok"}, {"label_off", ""}}, "Label:          Slow SQL\n", true},
        {{{"state", "unknown"}, {"recent_traces", json::array()}}, "\nRECENT TRACES (0)\nNo recent traces recorded for this bottleneck.\n\n", true},
        {{{"state", "ignored"}, {"category", "configuration"}, {"recent_traces", nullptr}}, "State:          ignored\n", false},
    };
    for (const auto& c : cases) {
        json changed = bottleneck;
        // update replaces the named top-level members and keeps the rest of the bottleneck answer.
        changed.update(c.changes);
        answerDetails(changed);
        auto run = env.run({"observation", "show", "bottleneck_sql"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.expectedLine), std::string::npos) << c.expectedLine << run.out;
        EXPECT_EQ(run.out.find("RECENT TRACES") != std::string::npos, c.tracesSection) << c.changes.dump();
    }
}

TEST_F(ObservationCommand, ShowJsonCarriesDetailsOriginsAndTraces) {
    answerDetails(opcacheDetails());
    json doc = jsonOutput(env.run({"observation", "show", "opcache_low_memory", "--service=web", "--json"}));
    EXPECT_EQ(doc["type"], "opcache_low_memory");
    EXPECT_EQ(doc["label"], "OPcache is running out of memory");
    EXPECT_EQ(doc["label_off"], "OPcache has enough memory");
    EXPECT_EQ(doc["description"], "First line.\nSecond line.\n");  // a received CR LF reads as LF
    EXPECT_EQ(doc["state"], "active");
    EXPECT_EQ(doc["severity"], "warning");
    EXPECT_EQ(doc["category"], "configuration");
    EXPECT_EQ(doc["source"], "php");
    EXPECT_EQ(doc["value_label"], "Free memory");
    EXPECT_EQ(doc["impact"], 0);
    // Origins come out sorted by name. A missing value or severity becomes "", and a missing
    // last_seen becomes null rather than a string.
    EXPECT_EQ(doc["affected_origins"], json::parse(R"([
        {"name": "db", "value": "", "severity": "", "last_seen": null},
        {"name": "web1", "value": "11 MB", "severity": "", "last_seen": "2025-03-14T10:58:00Z"},
        {"name": "web2", "value": "3.1 MB", "severity": "warning", "last_seen": "2025-03-14T11:05:00Z"}])"));
    // The answer had no recent_traces member; the JSON view still gives an empty array, and so no
    // follow-up.
    EXPECT_EQ(doc["recent_traces"], json::array());
    EXPECT_EQ(doc["app_link"], "https://q.test/o/opcache");
    EXPECT_EQ(doc["project"], "acme/shop");
    EXPECT_EQ(doc["environment"], "production");
    EXPECT_EQ(doc["service"], "web");
    EXPECT_EQ(doc["displayedLabel"], "OPcache is running out of memory");
    EXPECT_EQ(doc["followUps"], json::array());

    answerDetails(bottleneckDetails());
    json bottleneck = jsonOutput(env.run({"observation", "show", "acme/shop", "bottleneck_sql", "--json"}));
    // A member absent from the answer is left out of the JSON instead of being written as 0 or
    // null.
    EXPECT_FALSE(bottleneck.contains("impact"));
    EXPECT_EQ(bottleneck["displayedLabel"], "SQL fine");
    ASSERT_EQ(bottleneck["recent_traces"].size(), 1u);
    const json& trace = bottleneck["recent_traces"][0];
    EXPECT_EQ(trace["id"], "-trace1");
    EXPECT_EQ(trace["date"], "2025-03-14T11:11:00Z");
    EXPECT_EQ(trace["response_time_ms"], 1234);
    EXPECT_EQ(trace["memory_kb"], 1536);
    EXPECT_EQ(trace["has_callgraph"], false);
    EXPECT_EQ(trace["title"], "GET /search");
    EXPECT_EQ(bottleneck["followUps"], json::parse(R"([["quillmar", "trace", "show", "--", "-trace1"]])"));
}

// With --json, failures are still reported through expectJsonError with the same exit status as in
// text mode: 1 for a not-found observation, 10 for a failed request.
TEST_F(ObservationCommand, JsonFailuresKeepTheirStatus) {
    answerShow(404, json::object());
    expectJsonError(env.run({"observation", "show", "acme/shop", "a/b", "--json"}), 1,
                    "Observation \"a/b\" was not found for project \"acme/shop\".");
    answerList(502, json::object());
    expectJsonError(env.run({"observation", "list", "--json"}), 10, "Observations request failed with status code 502");
}

TEST_F(ObservationCommand, ShowFailures) {
    answerShow(404, json::object());
    auto notFound = env.run({"observation", "show", "acme/shop", "a/b"});
    EXPECT_EQ(notFound.status, 1);
    EXPECT_EQ(notFound.err, e2e::errorLine("Observation \"a/b\" was not found for project \"acme/shop\"."));
    // The slash in the ID is percent-encoded, so the ID stays a single path segment.
    EXPECT_EQ(backend.requests().back().path, kObservationsPath + "/a%2Fb");

    struct Case {
        json observation;
        json echo;
        std::vector<std::string> flags;
        int exitStatus;
        std::string message;
    };
    json valid = opcacheDetails();
    auto with = [&valid](const json& changes) {
        json changed = valid;
        changed.update(changes);
        return changed;
    };
    const std::vector<Case> cases{
        {valid, observationCriteria("web"), {"--service=www"}, 1, "Service \"www\" was not found for project \"acme/shop\"."},
        {valid, observationCriteria("web", "production"), {"--environment=staging"}, 1,
         "Environment \"staging\" was not found for project \"acme/shop\"."},
        {valid, {{"organization", "acme"}}, {}, 10, "Observation response did not contain criteria"},
        {with({{"type", ""}}), observationCriteria(), {}, 10, "Observation response did not contain observation details"},
        {with({{"state", ""}}), observationCriteria(), {}, 10, "invalid observation state in response: \"\""},
        {with({{"state", "open"}}), observationCriteria(), {}, 10, "invalid observation state in response: \"open\""},
        {with({{"severity", "critical"}}), observationCriteria(), {}, 10, "invalid observation severity in response: \"critical\""},
        {with({{"affected_origins", {{{"name", "web1"}, {"severity", "critical"}}}}}), observationCriteria(), {}, 10,
         "invalid severity for observation origin \"web1\": invalid observation severity in response: \"critical\""},
    };
    for (const auto& c : cases) {
        answerDetails(c.observation, c.echo);
        std::vector<std::string> args{"observation", "show", "opcache_low_memory"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        auto r = env.run(args);
        EXPECT_EQ(r.status, c.exitStatus) << c.message;
        EXPECT_EQ(r.err, e2e::errorLine(c.message));
        EXPECT_EQ(r.out, "");
    }

    // Any other HTTP error on show exits 10, with the status code in the message.
    answerShow(500, json::object());
    auto failed = env.run({"observation", "show", "x"});
    EXPECT_EQ(failed.status, 10);
    EXPECT_EQ(failed.err, e2e::errorLine("Observation request failed with status code 500"));
}

}  // namespace
