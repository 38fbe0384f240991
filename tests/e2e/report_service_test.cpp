// `quillmar service`: the seven sections built from the performance report
// and the observation, incident and event calls of the same range.
#include <gtest/gtest.h>

#include "expected_output.h"
#include "harness.h"
#include "json_checks.h"

using e2e::link;

using nlohmann::json;

namespace {

const std::string kApi = "/apps/api/acme/shop/";


json echo(const std::string& environment = "production") {
    return {{"organization", "acme"}, {"application", "shop"}, {"environment", environment}, {"service", "web"}};
}

json performance() {
    return {{"application",
             {{"by_time",
               {{"2024-05-01 10:05", {{"requests", 3}, {"errors", 1}, {"average", 1234}, {"percentile_95p", 2000},
                                      {"downstream", {{"sql", {{"average", 1}}}, {"grpc", {{"average", 7}}}}}}},
                {"2024-05-01 10:00", {{"requests", 0}, {"errors", 0}, {"downstream", {{"http", {{"average", 0}}}}}}}}},
              {"by_transactions",
               {{{"id", 1204567}, {"name", "POST /checkout"}, {"requests", 1500}, {"response_time_average", 842.4},
                 {"response_time_slowest", 1536}, {"memory", 1536}, {"impact", 100}},
                {{"id", 7}, {"name", "GET /health"}, {"requests", 0}, {"memory", 1048576}, {"impact", 0.5}}}},
              {"total", {{"requests", 1503}, {"error_rate", 33.333}, {"average", 80.5}, {"response_time", 310},
                         {"downstream", {{"sql", {{"average", 1234}}}, {"http", {{"average", 2}}}}}}},
              {"criteria", {{"service", "web"}, {"environment", "production"}, {"end", "2024-05-01 11:00"}}}}}};
}

// No slots, no transactions, no requests, no layers.
json bareReport() {
    return {{"application",
             {{"by_time", json::array()},
              {"by_transactions", json::array()},
              {"total", {{"requests", 0}, {"error_rate", 0}, {"average", 0}, {"response_time", 0},
                         {"downstream", nullptr}}},
              {"criteria", {{"service", "web"}, {"environment", "production"}, {"end", ""}}}}}};
}

json observations() {
    json list = json::array();
    for (const char* severity : {"error", "warning", "warning", "info", "Error"})
        list.push_back({{"status", severity}, {"label", "x"}, {"type", "t"}});
    json criteria = echo();
    criteria["status"] = "open";
    return {{"observations", list}, {"criteria", criteria}, {"app_link", "https://q.test/o"}};
}

json incidents() {
    json criteria = echo();
    criteria["status"] = "open";
    criteria["page"] = 1;
    return {{"incidents", json::array()},
            {"criteria", criteria},
            {"pagination", {{"page", 1}, {"total_pages", 1}, {"total_items", 1204}}},
            {"app_link", "https://q.test/i"}};
}

json events() {
    json criteria = echo();
    criteria["end"] = "2024-05-01 11:00";
    return {{"events", json::array()}, {"criteria", criteria}, {"pagination", {{"page", 1}, {"has_more", false}}}};
}

struct ServiceShop {
    e2e::FakeBackend backend;
    e2e::TestEnv env;
    ServiceShop() {
        backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}});
        env.writeSettings(backend.base(), json::object(), "acme/shop");
    }
    void serve(const json& report) {
        backend.onJSON("GET", kApi + "performance", 200, report.dump());
        backend.onJSON("GET", kApi + "observations", 200, observations().dump());
        backend.onJSON("GET", kApi + "incidents", 200, incidents().dump());
        backend.onJSON("GET", kApi + "events", 200, events().dump());
    }
};

}  // namespace

TEST(ServiceReport, PrintsEverySectionFromTheFourCalls) {
    ServiceShop shop;
    shop.serve(performance());
    auto r = shop.env.run({"service", "acme/shop", "web", "--minutes=90"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line : {
             "Metrics cover the last 1.5 hours.\n",
             "\nLAYER AVERAGES\n  HTTP: 2 ms\n",
             "\nTIME SLOTS (2)\n",
             " 2024-05-01 10:00 |        0 |           0% |      n/a |      n/a |",
             "Inspect events: quillmar event list acme/shop --environment=production --service=web --minutes=90 "
             "--end='2024-05-01 11:00'\n",
             "Inspect critical transactions:\n  quillmar transaction acme/shop <id>\n\n",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_EQ(shop.backend.requestsTo(kApi + "performance").at(0).query, "m=90&s=web");
}

TEST(ServiceReport, EmptySectionsAndAServiceWithoutRequests) {
    ServiceShop shop;
    shop.serve(bareReport());
    auto r = shop.env.run({"service", "web", "-e", "production"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\nQuillmar Service: web\n\n"
              "Metrics cover the last 60 minutes.\n"
              "Project: acme/shop\n"
              "Environment: production\n"
              "\nPERFORMANCE\n"
              " REQUESTS | FAILURE RATE | AVERAGE | 95 P \n"
              "----------+--------------+---------+------\n"
              "        0 |           0% |     n/a |  n/a \n"
              "\nOBSERVATIONS\n"
              "  Errors:   1\n"
              "  Warnings: 2\n"
              "Observation screen: " + link("https://q.test/o") + "\n"
              "Inspect observations: quillmar observation list acme/shop --environment=production --service=web\n"
              "\nINCIDENTS\n"
              "  Open: 1,204\n"
              "Incident screen: " + link("https://q.test/i") + "\n"
              "Inspect incidents: quillmar incident list acme/shop --environment=production --service=web\n"
              "\nRELEASES AND MARKERS\n"
              "No releases or markers matched this range.\n"
              "Inspect events: quillmar event list acme/shop --environment=production --service=web --minutes=60\n"
              "\nLAYER AVERAGES\n"
              "  No layer averages recorded.\n"
              "\nTIME SLOTS (0)\n"
              "No time-slot data recorded.\n"
              "\nCRITICAL TRANSACTIONS\n"
              "No critical transactions recorded.\n"
              "\n");
}

TEST(ServiceReport, RangeIsCheckedBeforeTheSettings) {
    e2e::TestEnv bare;
    auto r = bare.run({"service", "web", "--minutes=1441"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, e2e::errorLine("--minutes must be between 60 and 1440"));
}

TEST(ServiceReport, ReportFailuresBecomeMessages) {
    struct Case {
        int status;
        json body;
        std::vector<std::string> flags;
        int exit;
        std::string message;
    };
    json otherService = performance();
    otherService["application"]["criteria"]["service"] = "api";
    const Case cases[] = {
        {404, json::object(), {}, 1, "Service \"web\" was not found for project \"acme/shop\"."},
        {200, otherService, {}, 1, "Service \"web\" was not found for project \"acme/shop\"."},
        {200, performance(), {"-e", "prod"}, 1, "Environment \"prod\" was not found for project \"acme/shop\"."},
        {502, json::object(), {}, 10, "Service request failed with status code 502"},
    };
    for (const Case& c : cases) {
        ServiceShop shop;
        shop.backend.onJSON("GET", kApi + "performance", c.status, c.body.dump());
        std::vector<std::string> args{"service", "web"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        auto r = shop.env.run(args);
        EXPECT_EQ(r.status, c.exit) << c.message;
        EXPECT_EQ(r.err, e2e::errorLine(c.message));
        EXPECT_EQ(r.out, "");
    }
}

TEST(ServiceReport, AFailingFollowUpCallPrintsNothing) {
    for (const char* failing : {"observations", "incidents", "events"}) {
        ServiceShop shop;
        shop.backend.onJSON("GET", kApi + failing, 500, "{}");
        shop.serve(performance());  // the first handler of a path wins
        auto r = shop.env.run({"service", "web"});
        EXPECT_EQ(r.status, 10) << failing;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("request failed with status code 500"), std::string::npos) << r.err;
    }
}

TEST(ServiceReport, JsonHoldsEveryFigureOfTheSections) {
    ServiceShop shop;
    shop.serve(performance());
    auto doc = e2e::jsonOutput(shop.env.run({"service", "acme/shop", "web", "--minutes=90", "--json"}));
    EXPECT_EQ(doc, nlohmann::ordered_json::parse(R"({
        "project": "acme/shop", "service": "web", "environment": "production", "range_minutes": 90,
        "end": "2024-05-01T11:00:00Z",
        "total": {"requests": 1503, "error_rate": 33.333, "average": 80.5, "response_time": 310,
                  "downstream": {"http": {"average": 2}, "sql": {"average": 1234}}},
        "by_time": {
            "2024-05-01 10:00": {"requests": 0, "errors": 0, "percentile_95p": 0, "average": 0,
                                 "downstream": {"http": {"average": 0}}, "failureRatePercent": 0},
            "2024-05-01 10:05": {"requests": 3, "errors": 1, "percentile_95p": 2000, "average": 1234,
                                 "downstream": {"grpc": {"average": 7}, "sql": {"average": 1}}, "failureRatePercent": 33.33}},
        "by_transactions": [
            {"id": 1204567, "name": "POST /checkout", "requests": 1500, "response_time_average": 842.4,
             "response_time_slowest": 1536, "memory": 1536, "impact": 100},
            {"id": 7, "name": "GET /health", "requests": 0, "response_time_average": 0,
             "response_time_slowest": 0, "memory": 1048576, "impact": 0.5}],
        "observations": {"errors": 1, "warnings": 2},
        "observationsUrl": "https://q.test/o",
        "openIncidents": 1204,
        "incidentsUrl": "https://q.test/i",
        "events": [],
        "followUps": [
            ["quillmar", "observation", "list", "acme/shop", "--environment=production", "--service=web"],
            ["quillmar", "incident", "list", "acme/shop", "--environment=production", "--service=web"],
            ["quillmar", "event", "list", "acme/shop", "--environment=production", "--service=web", "--minutes=90",
             "--end=2024-05-01 11:00"],
            ["quillmar", "transaction", "acme/shop", "1204567"],
            ["quillmar", "transaction", "acme/shop", "7"]]
    })")) << doc.dump(2);
}

TEST(ServiceReport, JsonOfEmptySectionsKeepsTheShape) {
    ServiceShop shop;
    shop.serve(bareReport());
    auto doc = e2e::jsonOutput(shop.env.run({"service", "web", "-e", "production", "--json"}));
    EXPECT_EQ(doc["total"]["downstream"], nlohmann::ordered_json::object());
    EXPECT_EQ(doc["by_time"], nlohmann::ordered_json::object());
    EXPECT_EQ(doc["by_transactions"], nlohmann::ordered_json::array());
    EXPECT_EQ(doc["events"], nlohmann::ordered_json::array());
    EXPECT_TRUE(doc["end"].is_null());
    ASSERT_EQ(doc["followUps"].size(), 3u) << doc.dump(2);  // no transaction to inspect
    EXPECT_EQ(doc["followUps"][2].back(), "--minutes=60");
}
