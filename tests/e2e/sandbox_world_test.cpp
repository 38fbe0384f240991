// The sandbox is one consistent world, seen through the real program: what a
// client creates is listed and shown at once, times do not move between two
// calls, and the figures one view prints are the figures every other view
// prints for the same thing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include <unistd.h>

#include "follow_up_walk.h"
#include "loopback_server.h"
#include "sandbox.h"
#include "world_state.h"

using nlohmann::ordered_json;

namespace {

constexpr std::time_t kNow = 1760003460;  // 2025-10-09 09:51 UTC

class SandboxWorld : public ::testing::Test {
protected:
    explicit SandboxWorld(std::shared_ptr<quillmar::sandbox::WorldState> state = nullptr)
        : sandbox_(server_.server(), {"test-token", server_.baseUrl(), kNow, std::move(state)}) {
        server_.start();
        env_.writeSettings(server_.baseUrl(), nlohmann::json::object(), "acme/shop");
    }

    // The document of a command that must succeed.
    ordered_json document(std::vector<std::string> words) const {
        const std::string line = e2e::commandLine(words);
        words.insert(std::find(words.begin(), words.end(), "--"), "--json");
        const e2e::RunResult result = env_.run(words);
        EXPECT_EQ(result.status, 0) << line << "\n" << result.err;
        return result.status == 0 ? ordered_json::parse(result.out, nullptr, false) : ordered_json();
    }

    quillmar::sandbox::LoopbackServer server_;
    quillmar::sandbox::Sandbox sandbox_;
    e2e::TestEnv env_;
};

bool listsId(const ordered_json& records, int64_t id) {
    return std::any_of(records.begin(), records.end(), [id](const ordered_json& r) { return r["id"] == id; });
}

TEST_F(SandboxWorld, CreatedTracepointsAndEventsAreListedAndShownAtOnce) {
    const ordered_json first = document({"tracepoint", "create", "acme/shop", "App\\Controller\\CheckoutController::submit"});
    // A transaction is named by its identifier or by its name.
    const ordered_json second = document({"tracepoint", "create", "acme/shop", "GET /products"});
    const int64_t id = first["id"];
    EXPECT_GE(id, 3200);  // above every seeded tracepoint
    EXPECT_NE(second["id"], first["id"]);
    const ordered_json list = document({"tracepoint", "list"});
    EXPECT_TRUE(listsId(list["tracepoints"], id)) << list.dump();
    EXPECT_TRUE(listsId(list["tracepoints"], second["id"]));
    EXPECT_EQ(document({"tracepoint", "show", "acme/shop", std::to_string(second["id"].get<int64_t>())})["transaction"]["id"], 120);
    const ordered_json shown = document({"tracepoint", "show", "acme/shop", std::to_string(id)});
    EXPECT_EQ(shown["transaction"]["identifier"], "App\\Controller\\CheckoutController::submit");
    EXPECT_EQ(shown["status"], "active");
    ordered_json record = shown;  // the show answer without what the view adds
    record.erase("project");
    record.erase("followUps");
    for (const auto& entry : list["tracepoints"]) {
        if (entry["id"] == id) {
            EXPECT_EQ(entry, record);
        }
    }

    // A transaction the project does not have is refused, and nothing is kept.
    const e2e::RunResult unknown = env_.run({"tracepoint", "create", "acme/shop", "App\\Nope::run"});
    EXPECT_EQ(unknown.status, 1) << unknown.err;
    EXPECT_EQ(document({"tracepoint", "list"})["totalItems"], list["totalItems"]);

    const ordered_json event = document({"event", "create", "acme/shop", "marker", "Cache flush"});
    const int64_t eventId = event["id"];
    EXPECT_GE(eventId, 2001);
    EXPECT_TRUE(listsId(document({"event", "list"})["events"], eventId));
    EXPECT_TRUE(listsId(document({"event", "list", "--service=worker"})["events"], eventId));  // no service: all
    EXPECT_EQ(document({"event", "show", "acme/shop", std::to_string(eventId)})["name"], "Cache flush");
}

class SandboxWorldWithState : public SandboxWorld {
protected:
    static std::shared_ptr<quillmar::sandbox::WorldState> open(const std::string& path) {
        std::string error;
        auto state = quillmar::sandbox::WorldState::open(path, error);
        EXPECT_TRUE(state.has_value()) << error;
        return std::make_shared<quillmar::sandbox::WorldState>(state ? std::move(*state) : quillmar::sandbox::WorldState());
    }
    SandboxWorldWithState() : SandboxWorld(open(statePath())) {}
    // Of this process: the sanitizer tree may run the same tests at once.
    static std::string statePath() {
        return ::testing::TempDir() + "sandbox-world-state-" + std::to_string(::getpid()) + ".json";
    }
    static void SetUpTestSuite() { std::remove(statePath().c_str()); }
    static void TearDownTestSuite() { std::remove(statePath().c_str()); }
};

TEST_F(SandboxWorldWithState, CreatedItemsOutliveTheProcess) {
    const int64_t id = document({"tracepoint", "create", "acme/shop", "app:import-stock"})["id"];
    const int64_t eventId = document({"event", "create", "acme/shop", "release", "Deployed v1.7.6"})["id"];

    // Another sandbox on the same state file: a restart.
    quillmar::sandbox::LoopbackServer server;
    quillmar::sandbox::Sandbox restarted(server.server(), {"test-token", server.baseUrl(), kNow, open(statePath())});
    server.start();
    e2e::TestEnv env;
    env.writeSettings(server.baseUrl(), nlohmann::json::object(), "acme/shop");
    EXPECT_EQ(env.run({"tracepoint", "show", "acme/shop", std::to_string(id)}).status, 0);
    EXPECT_EQ(env.run({"event", "show", "acme/shop", std::to_string(eventId)}).status, 0);
    const e2e::RunResult next = env.run({"tracepoint", "create", "--json", "acme/shop", "app:import-stock"});
    EXPECT_EQ(ordered_json::parse(next.out, nullptr, false).value("id", 0), id + 1) << next.err;
}

double sum(const ordered_json& values) {
    double total = 0;
    for (const auto& value : values) total += value.get<double>();
    return total;
}

// A trace's wall time is its root span's, contains every span and its layers,
// and its top spans and calls are those with the largest own time.
void expectTraceArithmetic(const ordered_json& trace, const std::string& line) {
    const int64_t wallUs = trace["wallTime"].get<int64_t>() * 1000;
    int64_t rootUs = 0;
    std::vector<std::pair<int64_t, std::string>> bySelf;
    for (const auto& span : trace["spans"]) {
        const int64_t start = span["started_at_us"], duration = span["duration_us"];
        EXPECT_LE(start + duration, wallUs) << line << " " << span["id"];
        EXPECT_LE(span["self_time_us"].get<int64_t>(), duration) << line;
        rootUs = std::max(rootUs, duration);
        bySelf.emplace_back(-span["self_time_us"].get<int64_t>(), span["id"]);
    }
    EXPECT_EQ(rootUs, wallUs) << line;
    EXPECT_LE(sum(trace["layers"]), trace["wallTime"].get<double>()) << line;
    std::stable_sort(bySelf.begin(), bySelf.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < trace["topSpanIds"].size(); ++i) EXPECT_EQ(trace["topSpanIds"][i], bySelf[i].second) << line;
}

// A call's callers spent its total time in it, and no share exceeds the whole.
void expectCallArithmetic(const ordered_json& call, const std::string& line) {
    EXPECT_LE(call["percentage_of_total"].get<double>(), 100) << line;
    EXPECT_LE(call["self_time_ms"].get<int64_t>(), call["total_time_ms"].get<int64_t>()) << line;
    int64_t fromParents = 0, toChildren = 0;
    for (const auto& parent : call["parents"]) fromParents += parent["total_time_ms"].get<int64_t>();
    for (const auto& child : call["children"]) toChildren += child["total_time_ms"].get<int64_t>();
    if (!call["parents"].empty()) {
        EXPECT_EQ(fromParents, call["total_time_ms"]) << line;
    }
    EXPECT_EQ(call["total_time_ms"].get<int64_t>() - toChildren, call["self_time_ms"]) << line;
}

TEST_F(SandboxWorld, EveryViewAgreesWithTheOthers) {
    const std::vector<std::vector<std::string>> start = {
        {"project"}, {"service", "web"}, {"service", "worker"}, {"error", "list", "--status=all"},
        {"slow-sql", "list", "--status=all"}, {"event", "list"}, {"tracepoint", "list"},
        {"trace", "show", "9f3b21c4d07e"}, {"trace", "show", "e51d0c7a9b3f"}, {"trace", "show", "4a7e90d2b6c1"}};
    const auto visited = e2e::walkFollowUps(env_, start, 150);

    std::map<std::string, ordered_json> listed;  // issue group ID -> its list entry
    std::map<std::string, ordered_json> byCommand;
    for (const auto& view : visited) {
        const std::string line = e2e::commandLine(view.words);
        EXPECT_EQ(view.result.status, 0) << line << "\n" << view.result.err;
        if (!view.document.is_object()) continue;
        byCommand[line] = view.document;
        const std::string verb = view.words[0] + (view.words.size() > 1 ? " " + view.words[1] : "");
        if (verb == "trace show") expectTraceArithmetic(view.document, line);
        if (verb == "trace call") expectCallArithmetic(view.document.at("call"), line);
        for (const char* member : {"errors", "slowSqls"})
            if (view.document.contains(member) && view.document.contains("totalPages"))
                for (const auto& entry : view.document[member]) listed[entry["id"]] = entry;
        if (view.words[0] == "service") {
            double impact = 0;
            for (const auto& row : view.document["by_transactions"]) impact += row["impact"].get<double>();
            EXPECT_LE(impact, 100.05) << line;
        }
    }
    ASSERT_GE(visited.size(), 40u);

    // The project's figures are its services'.
    const ordered_json project = document({"project"});
    for (const auto& service : project["services"]) {
        const ordered_json report = document({"service", service["name"].get<std::string>()});
        EXPECT_EQ(report["total"]["requests"], service["requests"]) << service["name"];
        // The service's figure as received; the project's is given in whole milliseconds.
        EXPECT_EQ(std::llround(report["total"]["response_time"].get<double>()), service["percentile_95p"])
            << service["name"];
    }

    // An issue group shows what its list entry says.
    size_t groups = 0;
    for (const auto& [line, shown] : byCommand) {
        if (!(line.starts_with("quillmar error show") || line.starts_with("quillmar slow-sql show"))) continue;
        ASSERT_TRUE(listed.count(shown["id"])) << line;
        const ordered_json& entry = listed.at(shown["id"]);
        EXPECT_EQ(entry["occurrences"], shown["occurrences"]) << line;
        EXPECT_EQ(entry["lastOccurred"], shown["lastOccurred"]) << line;
        if (entry.contains("queryTimeMs")) {
            EXPECT_EQ(entry["queryTimeMs"], shown["queryTimeMs"]) << line;
        }
        ++groups;
    }
    EXPECT_GE(groups, 5u);

    // A tracepoint's aggregated trace took what the trace says it took.
    for (const auto& tracepoint : document({"tracepoint", "list"})["tracepoints"]) {
        if (!tracepoint.contains("aggregated_trace") || tracepoint["aggregated_trace"].is_null()) continue;
        const ordered_json trace =
            document({"trace", "show", "--", tracepoint["aggregated_trace"]["id"].get<std::string>()});
        EXPECT_EQ(trace["wallTime"], tracepoint["aggregated_trace"]["response_time_ms"]) << tracepoint["id"];
    }

    // The release's comparison: its layers share the average response time.
    const ordered_json release = document({"event", "show", "acme/shop", "1042"});
    double layerShare = 0;
    for (const auto& layer : release["comparison"]["downstream_layers"]) layerShare += layer["impactPercent"].get<double>();
    EXPECT_GT(layerShare, 0);
    EXPECT_LE(layerShare, 100);

    // Nothing moves between two calls.
    for (const auto& words : start) EXPECT_EQ(document(words), byCommand[e2e::commandLine(words)]) << e2e::commandLine(words);
}

}  // namespace
