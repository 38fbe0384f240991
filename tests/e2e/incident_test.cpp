// `quillmar incident list|show` against a fake backend: views, the checks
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

// The list endpoint. Single incidents are served under this path plus one more segment, and tests
// count requests by this exact path, so a list run and a show run are told apart here.
const std::string kIncidentsPath = "/apps/api/acme/shop/incidents";


// Builds the criteria the backend echoes back with each answer. The defaults (web, open) match
// what the command sends when no flag is given. Tests pass another service or status to check how
// the command treats an echo that differs from what it asked for.
json incidentCriteria(const std::string& service = "web", const std::string& status = "open") {
    return {{"organization", "acme"}, {"application", "shop"}, {"environment", "production"},
            {"service", service},     {"status", status},        {"page", 1}};
}

// A fully filled-in incident. duration_seconds 5400 is printed as "1h 30m": 5400 / 3600 gives 1
// hour, and the remaining 1800 s give 30 minutes. The single alert feeds the one-row alert table,
// and app_link becomes the "UI URL" line.
json checkoutIncident() {
    return {{"id", 1204},
            {"type", "transaction-walltime"},
            {"type_label", "Transaction response time"},
            {"title", "Checkout is slow"},
            {"status", "open"},
            {"start_date", "2025-03-14 09:42:00"},
            {"last_updated", "2025-03-14 11:12:00"},
            {"duration_seconds", 5400},
            {"threshold", "800 ms"},
            {"last_value", "1,420 ms"},
            {"environment", "production"},
            {"service", "web"},
            {"transaction", {{"id", 311}, {"identifier", "Checkout::submit"}, {"name", "POST /checkout"}}},
            {"alerts", {{{"date", "2025-03-14 11:12:00"}, {"severity", "critical"}, {"value", "1420"}, {"threshold", "800"}}}},
            {"app_link", "https://q.test/incidents/1204"}};
}

// An incident with nothing but an id, a title and a status.
json bareIncident() { return {{"id", 7}, {"title", "Bare"}, {"status", "closed"}, {"duration_seconds", -1}}; }

// Wraps incidents, the echoed criteria and the pagination into one list answer. app_link is set
// only when a screen URL is given, so answers built without one print no "Incident screen" line
// and carry no url.
json incidentListAnswer(json incidents, json pagination, json echo = incidentCriteria(), std::string screen = "") {
    json answer = {{"incidents", std::move(incidents)}, {"criteria", std::move(echo)}, {"pagination", std::move(pagination)}};
    if (!screen.empty()) answer["app_link"] = screen;
    return answer;
}

// The first of 62 pages of closed web incidents, with the incident screen.
json closedWebPage() {
    // total_items 1234 is printed with a thousands separator, "1,234 incidents". Page 1 of 62
    // yields a next-page follow-up with --page=2. The echoed status is closed, so the follow-ups
    // repeat --status=closed.
    return incidentListAnswer({checkoutIncident(), bareIncident()}, {{"page", 1}, {"total_pages", 62}, {"total_items", 1234}},
                      incidentCriteria("web", "closed"), "https://q.test/incidents");
}
// Uses the short -s for the service. ListPrintsThePageWithFollowUps shows it is sent as s=web,
// alongside status=closed and page=1.
const std::vector<std::string> kClosedWebArgs{"incident", "list", "--status=closed", "-s", "web"};

// The last page, empty.
json emptyLastIncidentPage() { return incidentListAnswer(json::array(), {{"page", 3}, {"total_pages", 3}, {"total_items", 0}}); }

// The checkout incident measured in percent above threshold, with a second, undated alert.
json aboveThresholdIncident() {
    json incident = checkoutIncident();
    // This type turns the alert value column into "Above Threshold (in %)". The show tests check
    // that label in both the table header and alertValueLabel.
    incident["type"] = "transaction-response-time";
    // A date of one space cannot be read as a time. It prints as n/a in the table and, in JSON, as
    // date null with the raw text kept under dateText.
    incident["alerts"].push_back({{"date", " "}, {"severity", "warning"}, {"value", "12.5"}, {"threshold", "10"}});
    return incident;
}

// Serves the settings and whatever answer a test sets for the list and for
// any single incident (httplib keeps the first handler of a path, so the
// answers are swapped rather than the handlers).
class IncidentCommand : public ::testing::Test {
protected:
    // What one endpoint serves: an HTTP status and a JSON body already serialized. By default this
    // is 200 with an empty object until a test sets it.
    struct Answer {
        int status = 200;
        std::string body = "{}";
    };

    // The handlers are registered once and read their slot on every request. Only the answer
    // changes between runs within a test, which works around httplib keeping the first handler for
    // each path.
    IncidentCommand() {
        // The settings know only acme/shop. That is why acme/nope is reported as an unknown
        // project.
        backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}});
        backend.on("GET", kIncidentsPath, [this](const httplib::Request&, httplib::Response& res) { serve(list_, res); });
        // The pattern takes any id after the slash, including percent-encoded ones such as
        // a%2Fb%20c.
        backend.on("GET", kIncidentsPath + "/.+", [this](const httplib::Request&, httplib::Response& res) { serve(show_, res); });
        // Stores acme/shop as the default project, so commands that name no project use it.
        env.writeSettings(backend.base(), json::object(), "acme/shop");
    }

    void answerList(const json& answer, int status = 200) { set(list_, status, answer); }
    void answerShow(int status, const json& answer) { set(show_, status, answer); }

    FakeBackend backend;
    TestEnv env;

private:
    // The answer is dumped to text once, under the lock. The server's handler threads read the
    // same slots while the test thread replaces them.
    void set(Answer& slot, int status, const json& answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        slot = {status, answer.dump()};
    }
    // Holds the same lock while copying status and body into the response, so a request never sees
    // a half-replaced answer.
    void serve(const Answer& slot, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        res.status = slot.status;
        res.set_content(slot.body, "application/json");
    }

    std::mutex mutex_;
    Answer list_;
    Answer show_;
};

// Text view of one page. The bare incident prints every missing field as n/a, a duration of -1
// also as n/a, and no Transaction or UI URL line.
TEST_F(IncidentCommand, ListPrintsThePageWithFollowUps) {
    answerList(closedWebPage());
    auto r = env.run(kClosedWebArgs);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\nQuillmar Incidents\n\n"
              "Project:     acme/shop\n"
              "Environment: production\n"
              "Service:     web\n"
              "Status:      closed\n"
              "\nINCIDENTS (1234)\n"
              "1. Checkout is slow\n"
              "   Incident ID:  1204\n"
              "   Type:         Transaction response time\n"
              "   Status:       open\n"
              "   Started:      2025-03-14 09:42:00 UTC\n"
              "   Last updated: 2025-03-14 11:12:00 UTC\n"
              "   Duration:     1h 30m\n"
              "   Threshold:    800 ms\n"
              "   Last value:   1,420 ms\n"
              "   Transaction:  Checkout::submit\n"
              "   UI URL:       " + link("https://q.test/incidents/1204") + "\n"
              "\n"
              "2. Bare\n"
              "   Incident ID:  7\n"
              "   Type:         n/a\n"
              "   Status:       closed\n"
              "   Started:      n/a\n"
              "   Last updated: n/a\n"
              "   Duration:     n/a\n"
              "   Threshold:    n/a\n"
              "   Last value:   n/a\n"
              "Page 1 of 62 \u00b7 1,234 incidents\n"
              "Inspect an incident: quillmar incident show acme/shop 1204\n"
              "Next page: quillmar incident list acme/shop --environment=production --service=web --status=closed --page=2\n"
              "Incident screen: " + link("https://q.test/incidents") + "\n"
              "\n");

    // Exactly one request is made. Its query lists page, s and status in that order and carries
    // the stored token as a bearer token.
    auto requests = backend.requestsTo(kIncidentsPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "page=1&s=web&status=closed");
    EXPECT_EQ(requests[0].headers.at("authorization"), "Bearer test-token");
}

TEST_F(IncidentCommand, EmptyLastPageHasNoInspectOrNextLine) {
    answerList(emptyLastIncidentPage());
    // The plural "incidents" is accepted, and the project is named explicitly instead of taken
    // from settings.
    auto r = env.run({"incidents", "list", "acme/shop", "--page=3", "--environment=production"});
    ASSERT_EQ(r.status, 0) << r.err;
    // With no incidents there is no inspect line. On the last page there is no next line. Without
    // app_link there is no screen line.
    EXPECT_EQ(r.out,
              "\nQuillmar Incidents\n\n"
              "Project:     acme/shop\nEnvironment: production\nService:     web\nStatus:      open\n"
              "\nINCIDENTS (0)\n"
              "No incidents matched these filters.\n"
              "Page 3 of 3 \u00b7 0 incidents\n"
              "\n");
    // The environment flag goes out as env. The status is still sent as open although none was
    // given.
    EXPECT_EQ(backend.requestsTo(kIncidentsPath).at(0).query, "env=production&page=3&status=open");
}

TEST_F(IncidentCommand, ListJsonCarriesThePageItsIncidentsAndFollowUps) {
    answerList(closedWebPage());
    std::vector<std::string> args = kClosedWebArgs;
    args.push_back("--json");
    // The same page as the text test, as a JSON document with camelCase paging members and the
    // incidents in their backend field names.
    json doc = jsonOutput(env.run(args));
    EXPECT_EQ(doc["project"], "acme/shop");
    EXPECT_EQ(doc["environment"], "production");
    EXPECT_EQ(doc["service"], "web");
    EXPECT_EQ(doc["status"], "closed");
    EXPECT_EQ(doc["page"], 1);
    EXPECT_EQ(doc["totalPages"], 62);
    EXPECT_EQ(doc["totalItems"], 1234);
    ASSERT_EQ(doc["incidents"].size(), 2u);
    const json& first = doc["incidents"][0];
    EXPECT_EQ(first["id"], 1204);
    EXPECT_EQ(first["title"], "Checkout is slow");
    EXPECT_EQ(first["type_label"], "Transaction response time");
    // Dates are turned from "YYYY-MM-DD hh:mm:ss" into ISO 8601 with a Z suffix.
    EXPECT_EQ(first["start_date"], "2025-03-14T09:42:00Z");
    EXPECT_EQ(first["duration_seconds"], 5400);
    EXPECT_EQ(first["last_value"], "1,420 ms");
    EXPECT_EQ(first["transaction"]["identifier"], "Checkout::submit");
    EXPECT_EQ(first["app_link"], "https://q.test/incidents/1204");
    EXPECT_EQ(doc["incidents"][1]["id"], 7);
    // JSON keeps the raw -1, while the text view prints n/a for it.
    EXPECT_EQ(doc["incidents"][1]["duration_seconds"], -1);
    EXPECT_EQ(doc["url"], "https://q.test/incidents");
    // The follow-ups are argument arrays matching the "Inspect an incident" and "Next page" lines
    // of the text view.
    EXPECT_EQ(doc["followUps"], json::parse(R"([
        ["quillmar", "incident", "show", "acme/shop", "1204"],
        ["quillmar", "incident", "list", "acme/shop", "--environment=production", "--service=web", "--status=closed",
         "--page=2"]])"));

    // The second run reuses the fixture with a swapped answer. An empty last page gives no
    // follow-ups at all.
    answerList(emptyLastIncidentPage());
    json empty = jsonOutput(env.run({"incidents", "list", "acme/shop", "--page=3", "--environment=production", "--json"}));
    EXPECT_EQ(empty["incidents"], json::array());
    EXPECT_EQ(empty["followUps"], json::array());
    EXPECT_EQ(empty["page"], 3);
}

TEST_F(IncidentCommand, FlagChecksComeBeforeAnyFileOrRequest) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Status is compared case-sensitively ("Open" fails), and an empty value fails. When both
    // flags are wrong, the status message is the one reported.
    const std::vector<Case> cases{
        {{"--status=pending"}, "--status must be one of open, closed, or all"},
        {{"--status=Open"}, "--status must be one of open, closed, or all"},
        {{"--status="}, "--status must be one of open, closed, or all"},
        {{"--status=pending", "--page=0"}, "--status must be one of open, closed, or all"},
        {{"--page=0"}, "--page must be a positive integer"},
        {{"--page=-2"}, "--page must be a positive integer"},
    };
    // Without settings, a run that passed the flag checks would end with status 10, as in
    // ProjectAndSettingsFailures. Status 1 with these messages therefore shows the flags were
    // rejected first.
    TestEnv bare;  // no settings at all: the flags are judged first
    for (const auto& c : cases) {
        std::vector<std::string> args{"incident", "list"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = bare.run(args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.err, e2e::errorLine(c.message));
        EXPECT_EQ(r.out, "");
    }
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(IncidentCommand, ListFailures) {
    struct Case {
        int httpStatus;
        json answer;
        std::vector<std::string> flags;
        int exitStatus;
        std::string message;
    };
    // Valid paging for an empty answer. The invalid-pagination case below differs only in
    // total_pages 0.
    const json onePage = {{"page", 1}, {"total_pages", 1}, {"total_items", 0}};
    // The service and environment cases echo web/production while another was asked for; that is
    // reported as not found, status 1. A malformed answer exits 10. A string id fails decoding, so
    // only the "Error: " prefix is checked. 404 and 500 have their own messages.
    const std::vector<Case> cases{
        {200, incidentListAnswer(json::array(), onePage, incidentCriteria("web")), {"--service=www"}, 1,
         "Service \"www\" was not found for project \"acme/shop\"."},
        {200, incidentListAnswer(json::array(), onePage, incidentCriteria("web")), {"--environment=staging"}, 1,
         "Environment \"staging\" was not found for project \"acme/shop\"."},
        {200, incidentListAnswer(json::array(), onePage, {{"organization", "acme"}}), {}, 10,
         "Incidents response did not contain criteria"},
        {200, incidentListAnswer(json::array(), {{"page", 1}, {"total_pages", 0}, {"total_items", 0}}), {}, 10,
         "Incidents response contained invalid pagination"},
        {200, incidentListAnswer(json::array(), onePage, incidentCriteria("web", "pending")), {}, 10,
         "invalid incident status in response: \"pending\""},
        {200, incidentListAnswer({checkoutIncident(), {{"id", 8}, {"status", "all"}}}, onePage), {}, 10,
         "invalid incident status in response: \"all\""},
        {200, json{{"incidents", {{{"id", "8"}}}}}, {}, 10, ""},  // decoding failure: message from the codec
        {404, json::object(), {}, 10, "Incidents not found"},
        {500, json::object(), {}, 10, "Incidents request failed with status code 500"},
    };
    // Each case swaps the answer on the same fixture. Empty output shows that no partial view is
    // printed before the error.
    for (const auto& c : cases) {
        answerList(c.answer, c.httpStatus);
        std::vector<std::string> args{"incident", "list"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        auto r = env.run(args);
        EXPECT_EQ(r.status, c.exitStatus) << c.message;
        if (c.message.empty()) {
            EXPECT_NE(r.err.find("Error: "), std::string::npos);
        } else {
            EXPECT_EQ(r.err, e2e::errorLine(c.message));
        }
        EXPECT_EQ(r.out, "") << c.message;
    }
}

// The backend answers page 3 with status all to a plain request. The header and the next-page
// follow-up use the echoed values, so the next page is --page=4 with --status=all.
TEST_F(IncidentCommand, ListAcceptsAnotherPageAndStatusThanRequested) {
    answerList(incidentListAnswer(json::array(), {{"page", 3}, {"total_pages", 4}, {"total_items", 31}}, incidentCriteria("web", "all")));
    auto r = env.run({"incident", "list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Status:      all\n"), std::string::npos);
    EXPECT_NE(r.out.find("Page 3 of 4 \u00b7 31 incidents\n"
                         "Next page: quillmar incident list acme/shop --environment=production --service=web"
                         " --status=all --page=4\n"),
              std::string::npos);
}

TEST_F(IncidentCommand, ShowPrintsDetailsAndAlertHistory) {
    // No end_date gives "Ended: ongoing". The transaction shows its identifier with the name in
    // parentheses. The threshold column is right-aligned, and the alert with an unreadable date
    // prints n/a.
    answerShow(200, {{"incident", aboveThresholdIncident()}, {"criteria", incidentCriteria()}});
    auto r = env.run({"incident", "show", "1204"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\nCheckout is slow\n\n"
              "Project:      acme/shop\n"
              "Incident ID:  1204\n"
              "Type:         Transaction response time\n"
              "Status:       open\n"
              "Environment:  production\n"
              "Service:      web\n"
              "Started:      2025-03-14 09:42:00 UTC\n"
              "Ended:        ongoing\n"
              "Last updated: 2025-03-14 11:12:00 UTC\n"
              "Duration:     1h 30m\n"
              "Threshold:    800 ms\n"
              "Last value:   1,420 ms\n"
              "Transaction:  Checkout::submit (POST /checkout)\n"
              "UI URL:       " + link("https://q.test/incidents/1204") + "\n"
              "\nALERT HISTORY (2)\n"
              "          DATE           | SEVERITY | ABOVE THRESHOLD (IN %) | THRESHOLD \n"
              "-------------------------+----------+------------------------+-----------\n"
              " 2025-03-14 11:12:00 UTC | critical | 1420                   |       800 \n"
              " n/a                     | warning  | 12.5                   |        10 \n"
              "\n");
}

TEST_F(IncidentCommand, ShowJsonCarriesTheIncidentAndWhatTheViewDerives) {
    // Besides the incident's own members, the JSON adds project, ongoing and alertValueLabel.
    // end_date is left out entirely when the backend sent none.
    answerShow(200, {{"incident", aboveThresholdIncident()}, {"criteria", incidentCriteria()}});
    json doc = jsonOutput(env.run({"incident", "show", "1204", "--json"}));
    EXPECT_EQ(doc["id"], 1204);
    EXPECT_EQ(doc["title"], "Checkout is slow");
    EXPECT_EQ(doc["type"], "transaction-response-time");
    EXPECT_EQ(doc["status"], "open");
    EXPECT_EQ(doc["environment"], "production");
    EXPECT_EQ(doc["service"], "web");
    EXPECT_EQ(doc["last_updated"], "2025-03-14T11:12:00Z");
    EXPECT_FALSE(doc.contains("end_date"));
    EXPECT_EQ(doc["threshold"], "800 ms");
    EXPECT_EQ(doc["transaction"]["name"], "POST /checkout");
    EXPECT_EQ(doc["alerts"], json::parse(R"([
        {"date": "2025-03-14T11:12:00Z", "severity": "critical", "value": "1420", "threshold": "800"},
        {"date": null, "dateText": " ", "severity": "warning", "value": "12.5", "threshold": "10"}])"));
    EXPECT_EQ(doc["app_link"], "https://q.test/incidents/1204");
    EXPECT_EQ(doc["project"], "acme/shop");
    EXPECT_EQ(doc["ongoing"], true);
    EXPECT_EQ(doc["alertValueLabel"], "Above Threshold (in %)");

    // The second incident has an end date and no alerts. The date is converted, ongoing turns
    // false, and alerts becomes an empty array instead of disappearing.
    json ended = checkoutIncident();
    ended["end_date"] = "2025-03-14 12:00:00";
    ended.erase("alerts");
    answerShow(200, {{"incident", ended}, {"criteria", incidentCriteria()}});
    json endedDoc = jsonOutput(env.run({"incident", "show", "1204", "--json"}));
    EXPECT_EQ(endedDoc["end_date"], "2025-03-14T12:00:00Z");
    EXPECT_EQ(endedDoc["ongoing"], false);
    EXPECT_EQ(endedDoc["alerts"], json::array());
}

TEST_F(IncidentCommand, JsonFailuresKeepTheirStatus) {
    // In JSON mode failures keep the same exit statuses as in text: a 404 on show exits 1 with the
    // not-found message, and a 500 on list exits 10.
    answerShow(404, json::object());
    expectJsonError(env.run({"incident", "show", "abc", "--json"}), 1,
                    "Incident \"abc\" was not found for project \"acme/shop\".");
    answerList(json::object(), 500);
    expectJsonError(env.run({"incident", "list", "--json"}), 10, "Incidents request failed with status code 500");
}

TEST_F(IncidentCommand, ShowEndDatesTransactionNamesAndNoAlerts) {
    struct Case {
        json endDate;  // null: member left out
        std::string transactionName;
        std::string ended;
        std::string transaction;
    };
    // A missing end_date or a JSON null both mean ongoing, while a blank string prints n/a. An
    // empty transaction name leaves the identifier alone, without parentheses.
    const std::vector<Case> cases{
        {nullptr, "Checkout::submit", "ongoing", "Checkout::submit"},
        {"null", "", "ongoing", "Checkout::submit"},
        {"2025-03-14 12:00:00", "POST /checkout", "2025-03-14 12:00:00 UTC", "Checkout::submit (POST /checkout)"},
        {"  ", "POST /checkout", "n/a", "Checkout::submit (POST /checkout)"},
    };
    for (const auto& c : cases) {
        json incident = checkoutIncident();
        // With an empty alert list, this type still gets the header and the "No alert measurements
        // recorded." line.
        incident["type"] = "error-rate";
        incident["alerts"] = json::array();
        incident["transaction"]["name"] = c.transactionName;
        // The string "null" stands for an explicit JSON null, which differs from leaving the
        // member out (the nullptr case).
        if (c.endDate == "null") incident["end_date"] = nullptr;
        else if (!c.endDate.is_null()) incident["end_date"] = c.endDate;
        answerShow(200, {{"incident", incident}, {"criteria", incidentCriteria()}});
        // Here the project is given before the id, unlike ShowPrintsDetailsAndAlertHistory, which
        // relies on the stored default.
        auto r = env.run({"incident", "show", "acme/shop", "1204"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("Ended:        " + c.ended + "\n"), std::string::npos) << c.ended;
        EXPECT_NE(r.out.find("Transaction:  " + c.transaction + "\n"), std::string::npos) << c.transaction;
        EXPECT_NE(r.out.find("\nALERT HISTORY (0)\nNo alert measurements recorded.\n\n"), std::string::npos);
    }
}

TEST_F(IncidentCommand, ShowFailures) {
    answerShow(404, json::object());
    auto notFound = env.run({"incident", "show", "abc"});
    // A 404 on show is a user error, status 1, naming both the id and the project. Other show
    // failures exit 10.
    EXPECT_EQ(notFound.status, 1);
    EXPECT_EQ(notFound.err, e2e::errorLine("Incident \"abc\" was not found for project \"acme/shop\"."));
    // Exactly one request reaches the incident path, so a 404 is not retried.
    ASSERT_EQ(backend.requestsTo(kIncidentsPath + "/abc").size(), 1u);

    // The id goes out as one escaped path segment.
    auto slash = env.run({"incident", "show", "acme/shop", "a/b c"});
    EXPECT_EQ(slash.err, e2e::errorLine("Incident \"a/b c\" was not found for project \"acme/shop\"."));
    // The slash and the space are percent-encoded, so "a/b c" reaches the show handler as one
    // segment.
    EXPECT_EQ(backend.requests().back().path, "/apps/api/acme/shop/incidents/a%2Fb%20c");

    struct Case {
        int httpStatus;
        json answer;
        std::string message;
    };
    // An incident with id 0 counts as having no details. "all" is accepted as a list filter but
    // rejected as an incident's own status.
    const std::vector<Case> cases{
        {500, json::object(), "Incident request failed with status code 500"},
        {200, {{"incident", checkoutIncident()}}, "Incident response did not contain criteria"},
        {200, {{"incident", {{"id", 0}, {"status", "open"}}}, {"criteria", incidentCriteria()}},
         "Incident response did not contain incident details"},
        {200, {{"incident", {{"id", 3}, {"status", "all"}}}, {"criteria", incidentCriteria()}},
         "invalid incident status in response: \"all\""},
    };
    for (const auto& c : cases) {
        answerShow(c.httpStatus, c.answer);
        auto r = env.run({"incident", "show", "3"});
        EXPECT_EQ(r.status, 10) << c.message;
        EXPECT_EQ(r.err, e2e::errorLine(c.message));
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(IncidentCommand, ShowRefusesABlankIdBeforeReadingAnything) {
    TestEnv bare;
    // A blank id (only spaces) exits 10 in an environment without settings and sends nothing, so
    // it is checked before settings are read.
    auto r = bare.run({"incident", "show", "acme/shop", "  "});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, e2e::errorLine("incident ID must not be empty"));
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(IncidentCommand, ProjectAndSettingsFailures) {
    // A project missing from the stored settings exits 1 before any incidents request.
    auto unknown = env.run({"incident", "list", "acme/nope"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, e2e::errorLine("Unknown Quillmar project \"acme/nope\""));

    TestEnv bare;
    // Without settings, show exits 10 with no output and never reaches the incidents endpoint.
    auto noSettings = bare.run({"incident", "show", "12"});
    EXPECT_EQ(noSettings.status, 10);
    EXPECT_EQ(noSettings.out, "");
    EXPECT_TRUE(backend.requestsTo(kIncidentsPath).empty());
}

}  // namespace
