// The sandbox's incidents and observations pass the client's own checks, so
// the demo shows views rather than errors, and its answers follow the
// backend's rules for unknown services.
#include <gtest/gtest.h>

#include "backend/incidents.h"
#include "backend/observations.h"
#include "loopback_server.h"
#include "sandbox.h"

using namespace quillmar::backend;

namespace quillmar::sandbox {
namespace {

// server_ is declared before sandbox_ because sandbox_'s initializer uses server_.server() and
// members are built in declaration order.
class SandboxFindings : public ::testing::Test {
protected:
    SandboxFindings() : sandbox_(server_.server(), {"demo-token", server_.baseUrl()}) {
        server_.start();
        settings_.Token = "demo-token";
        settings_.EndpointBase = server_.baseUrl();
        shop_.Organization = "acme";
        shop_.Name = "shop";
    }

    LoopbackServer server_;
    Sandbox sandbox_;
    GlobalSettings settings_;
    Application shop_;
};

TEST_F(SandboxFindings, IncidentsListAndShow) {
    // The filter values are given in the order service, environment, status and page, as the
    // "worker", "production", "all", 1 call shows. With no service given, the list reports "web"
    // as its service.
    auto open = FetchIncidents(settings_, shop_, {"", "", "", 1});
    ASSERT_TRUE(open.ok()) << open.errorText();
    EXPECT_EQ(open->Project, "acme/shop");
    EXPECT_EQ(open->Service, "web");
    ASSERT_FALSE(open->Incidents.empty());

    auto all = FetchIncidents(settings_, shop_, {"worker", "production", "all", 1});
    ASSERT_TRUE(all.ok()) << all.errorText();
    EXPECT_EQ(all->Service, "worker");

    // FetchIncident takes the ID as text, so the numeric ID of the first open incident is
    // converted.
    auto incident = FetchIncident(settings_, shop_, std::to_string(open->Incidents.front().ID));
    ASSERT_TRUE(incident.ok()) << incident.errorText();
    EXPECT_EQ(incident->Project, "acme/shop");

    // An unknown service and an unknown incident ID each give their own "not found" text.
    EXPECT_EQ(FetchIncidents(settings_, shop_, {"api", "", "open", 1}).errorText(), "Service not found");
    EXPECT_EQ(FetchIncident(settings_, shop_, "999").errorText(), "Incident not found");
}

// Each observation of web and worker is fetched in detail under its own service, and each one in
// the "bottleneck" category must carry at least one recent trace.
TEST_F(SandboxFindings, ObservationsListAndShowEveryEntry) {
    for (const char* service : {"web", "worker"}) {
        auto list = FetchObservations(settings_, shop_, {service, "production", "all"});
        ASSERT_TRUE(list.ok()) << list.errorText();
        ASSERT_FALSE(list->Observations.empty()) << service;
        for (const auto& observation : list->Observations) {
            auto details = FetchObservation(settings_, shop_, observation.Type, service, "");
            ASSERT_TRUE(details.ok()) << observation.Type << ": " << details.errorText();
            if (details->Category == "bottleneck") {
                EXPECT_FALSE(details->RecentTraces.empty());
            }
        }
    }
    // Staging is one of the project's environments, where nothing runs.
    auto staging = FetchObservations(settings_, shop_, {"", "staging", "open"});
    ASSERT_TRUE(staging.ok()) << staging.errorText();
    EXPECT_TRUE(staging->Observations.empty());
    // "qa" is not one of the project's environments, so this gives an error, unlike staging's
    // empty list.
    EXPECT_EQ(FetchObservations(settings_, shop_, {"", "qa", "open"}).errorText(), "Environment not found");
    EXPECT_EQ(FetchObservation(settings_, shop_, "nope", "", "").errorText(), "Observation not found");
}

}  // namespace
}  // namespace quillmar::sandbox
