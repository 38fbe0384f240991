// `quillmar project`: the service table and its hints, the range check and
// how backend answers become messages.
#include <gtest/gtest.h>

#include "expected_output.h"
#include "harness.h"
#include "json_checks.h"

using nlohmann::json;

namespace {

const std::string kProjectPath = "/apps/api/acme/shop/project";


struct ProjectShop {
    e2e::FakeBackend backend;
    e2e::TestEnv env;
    ProjectShop() {
        backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}, {"acme/my shop", e2e::app("acme", "my shop")}});
        env.writeSettings(backend.base(), json::object(), "acme/shop");
    }
};

json summary(json services, json environments, int rangeMinutes = 60, const std::string& name = "acme/shop") {
    return {{"project",
             {{"name", name},
              {"range_minutes", rangeMinutes},
              {"default_service", "web"},
              {"environment", "production"},
              {"environments", std::move(environments)},
              {"services", std::move(services)}}}};
}

json service(const std::string& name, int requests, int p95) {
    return {{"name", name}, {"requests", requests}, {"percentile_95p", p95}};
}

// Three services in no particular order, two environments, two hours.
json threeServices() {
    return summary({service("worker", 0, 0), service("web", 1234567, 180), service("api", 12, 1500)},
                   {"production", "dev"}, 120);
}

struct BackendFailure {
    int status;
    std::string body;
    int exit;
    std::string message;
};

std::vector<BackendFailure> backendFailures() {
    return {
        {404, "{}", 1, "Project \"acme/shop\" was not found."},
        {500, "{}", 10, "Project request failed with status code 500"},
        {200, R"({"project": {"services": []}})", 10, "Project response did not contain a project summary"},
    };
}

}  // namespace

TEST(ProjectReport, ListsServicesDefaultFirstWithEnvironmentsAndNextCommand) {
    ProjectShop shop;
    shop.backend.onJSON("GET", kProjectPath, 200, threeServices().dump());
    auto r = shop.env.run({"project", "--minutes=120", "-e", "production"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\nQuillmar Project: acme/shop\n\n"
              "Metrics cover the last 2 hours.\n"
              "\nSERVICES\n"
              "Environment: production\n"
              "\n"
              "     NAME      | REQUESTS  | 95 P RESPONSE TIME \n"
              "---------------+-----------+--------------------\n"
              " web (default) | 1,234,567 |             180 ms \n"
              " api           |        12 |            1500 ms \n"
              " worker        |         0 |                n/a \n"
              "\n"
              "Available environments: dev, production\n"
              "Query an environment: quillmar project acme/shop --environment=<environment>\n"
              "\n"
              "Next: quillmar service acme/shop web --environment=production --minutes=120\n"
              "\n");
    auto sent = shop.backend.requestsTo(kProjectPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query, "environment=production&range_minutes=120");
    EXPECT_EQ(sent[0].headers.at("authorization"), "Bearer test-token");
}

TEST(ProjectReport, OneEnvironmentAndNoDefaultServiceSuggestTheFirstName) {
    ProjectShop shop;
    json answer = summary({service("worker", 5, 30), service("api", 0, 0)}, {"production"}, 60, "acme/my shop");
    answer["project"]["default_service"] = "web";
    shop.backend.onJSON("GET", "/apps/api/acme/my shop/project", 200, answer.dump());
    auto r = shop.env.run({"project", "acme/my shop"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\nQuillmar Project: acme/my shop\n\n"
              "Metrics cover the last 60 minutes.\n"
              "\nSERVICES\n"
              "Environment: production\n"
              "\n"
              "  NAME  | REQUESTS | 95 P RESPONSE TIME \n"
              "--------+----------+--------------------\n"
              " api    |        0 |                n/a \n"
              " worker |        5 |              30 ms \n"
              "\n"
              "Next: quillmar service 'acme/my shop' api --environment=production\n"
              "\n");
    EXPECT_EQ(shop.backend.requestsTo("/apps/api/acme/my%20shop/project").at(0).query, "range_minutes=60");
}

TEST(ProjectReport, NoServicesPrintsTheHeaderAloneAndNoSuggestion) {
    ProjectShop shop;
    shop.backend.onJSON("GET", kProjectPath, 200, summary(json::array(), json::array(), 1440).dump());
    auto r = shop.env.run({"project", "--minutes", "1440"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "\nQuillmar Project: acme/shop\n\n"
              "Metrics cover the last 24 hours.\n"
              "\nSERVICES\n"
              "Environment: production\n"
              "\n"
              " NAME | REQUESTS | 95 P RESPONSE TIME \n"
              "\n");
}

TEST(ProjectReport, RangeIsCheckedBeforeTheSettings) {
    e2e::TestEnv bare;
    for (const char* minutes : {"--minutes=59", "--minutes=1441", "--minutes=-60"}) {
        auto r = bare.run({"project", minutes});
        EXPECT_EQ(r.status, 1) << minutes;
        EXPECT_EQ(r.err, e2e::errorLine("--minutes must be between 60 and 1440"));
        EXPECT_EQ(r.out, "");
    }
}

TEST(ProjectReport, BackendFailures) {
    for (const BackendFailure& c : backendFailures()) {
        ProjectShop shop;
        shop.backend.onJSON("GET", kProjectPath, c.status, c.body);
        auto r = shop.env.run({"project"});
        EXPECT_EQ(r.status, c.exit) << c.message;
        EXPECT_EQ(r.err, e2e::errorLine(c.message));
        EXPECT_EQ(r.out, "");
    }
}

TEST(ProjectReport, JsonHasTheServicesInViewOrderAndTheSuggestedCommands) {
    using ojson = nlohmann::ordered_json;
    struct Case {
        json answer;
        std::vector<std::string> args;
        ojson expected;
    };
    const Case cases[] = {
        {threeServices(), {"project", "--minutes=120", "-e", "production"}, ojson::parse(R"({
            "name": "acme/shop", "range_minutes": 120, "default_service": "web", "environment": "production",
            "environments": ["dev", "production"],
            "services": [{"name": "web", "requests": 1234567, "percentile_95p": 180},
                         {"name": "api", "requests": 12, "percentile_95p": 1500},
                         {"name": "worker", "requests": 0, "percentile_95p": 0}],
            "followUps": [["quillmar", "project", "acme/shop", "--environment=dev", "--minutes=120"],
                          ["quillmar", "service", "acme/shop", "web", "--environment=production", "--minutes=120"]]
        })")},
        {summary(json::array(), json::array(), 1440), {"project", "--minutes", "1440"}, ojson::parse(R"({
            "name": "acme/shop", "range_minutes": 1440, "default_service": "web", "environment": "production",
            "environments": [], "services": [], "followUps": []
        })")},
        // Lists the backend left out are empty arrays too, not null.
        {json{{"project", {{"name", "acme/shop"}, {"range_minutes", 60}}}}, {"project"}, ojson::parse(R"({
            "name": "acme/shop", "range_minutes": 60, "default_service": "", "environment": "",
            "environments": [], "services": [], "followUps": []
        })")},
    };
    for (const Case& c : cases) {
        ProjectShop shop;
        shop.backend.onJSON("GET", kProjectPath, 200, c.answer.dump());
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        EXPECT_EQ(e2e::jsonOutput(shop.env.run(args)), c.expected);
    }
}

TEST(ProjectReport, JsonFailuresAreErrorObjectsWithTheSameStatus) {
    for (const BackendFailure& c : backendFailures()) {
        ProjectShop shop;
        shop.backend.onJSON("GET", kProjectPath, c.status, c.body);
        e2e::expectJsonError(shop.env.run({"project", "--json"}), c.exit, c.message);
    }
    e2e::TestEnv bare;
    e2e::expectJsonError(bare.run({"project", "--minutes=59", "--json"}), 1, "--minutes must be between 60 and 1440");
}
