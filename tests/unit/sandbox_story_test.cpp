// The sandbox tells one story: every identifier a view prints resolves in the
// command it suggests, a transaction keeps its name in every view, and the
// figures two views show agree. The sandbox's clock is pinned, so nothing
// here depends on the wall clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "backend/events.h"
#include "backend/http_client.h"
#include "backend/incidents.h"
#include "backend/issues.h"
#include "backend/observations.h"
#include "backend/performance.h"
#include "backend/tracepoints.h"
#include "backend/traces.h"
#include "commands/trace/bottlenecks.h"
#include "loopback_server.h"
#include "sandbox.h"
#include "trace_data.h"

using namespace quillmar::backend;

namespace quillmar::sandbox {
namespace {

// Passed to the sandbox as its clock. The default service report therefore ends at this minute,
// which DefaultRangesShowTheRecentStory checks as RangeEnd.
constexpr std::time_t kPinnedNow = 1760003460;  // 2025-10-09 09:51 UTC, a whole minute

// server_ is declared before sandbox_, so it already exists when sandbox_ is built from it.
// start() runs only after both members are constructed.
class SandboxStory : public ::testing::Test {
protected:
    // settings_ carries the same token and base URL the sandbox was given, so every Fetch call
    // below goes to this sandbox and is accepted.
    SandboxStory() : sandbox_(server_.server(), {"demo-token", server_.baseUrl(), kPinnedNow}) {
        server_.start();
        settings_.Token = "demo-token";
        settings_.EndpointBase = server_.baseUrl();
        shop_.Organization = "acme";
        shop_.Name = "shop";
    }

    // Records a non-fatal failure labelled with what was fetched and returns a default T. A test
    // can then keep checking the other views after one fetch fails.
    template <typename T>
    T fetched(Result<T> result, const std::string& what) {
        EXPECT_TRUE(result.ok()) << what << ": " << result.errorText();
        return result.ok() ? *result : T{};
    }

    // Transaction ID to {name, identifier}, as the service and transaction reports tell them.
    std::map<int64_t, std::pair<std::string, std::string>> transactions() {
        // Walks each critical transaction of both services and fetches its transaction report. The
        // report's name must equal the one in the service's list, and its service must be the one
        // being walked. An ID seen under both services keeps the entry from the later service.
        std::map<int64_t, std::pair<std::string, std::string>> known;
        for (const char* service : {"web", "worker"}) {
            for (const auto& row : fetched(FetchServiceReport(settings_, shop_, service, "", 60), service).CriticalTransactions) {
                auto report = fetched(FetchTransactionReport(settings_, shop_, row.ID, 60), "transaction");
                EXPECT_EQ(report.Name, row.Name);
                EXPECT_EQ(report.Service, service);
                known[row.ID] = {report.Name, report.Identifier};
            }
        }
        return known;
    }

    LoopbackServer server_;
    Sandbox sandbox_;
    GlobalSettings settings_;
    Application shop_;
};

// Collects every trace that some view names, together with the wall time that view showed. The
// sources are the traces listed for each transaction, the aggregated traces of tracepoints, and
// the recent traces of each observation on "web".
TEST_F(SandboxStory, TracesNamedByOtherViewsResolveWithTheirFigures) {
    // Trace ID to the wall time the naming view printed, and who named it.
    std::vector<std::tuple<std::string, int64_t, std::string>> named;
    for (const auto& [id, names] : transactions()) {
        auto report = fetched(FetchTransactionReport(settings_, shop_, id, 60), "transaction");
        for (const auto& trace : fetched(FetchTransactionTraces(settings_, shop_, id, report.Service, report.Environment), "traces")) {
            named.emplace_back(trace.ID, trace.ResponseTimeMs, "transaction " + std::to_string(id));
            // A trace reached from a transaction must carry that transaction's identifier, which
            // is the second member of the pair, not its display name.
            EXPECT_EQ(fetched(FetchTrace(settings_, shop_, trace.ID, 50, 50), trace.ID).Transaction, names.second);
        }
    }
    for (const char* service : {"web", "worker"})
        for (const auto& tracepoint : fetched(FetchTracepoints(settings_, shop_, {service, "", 0, false, 1}), service).Tracepoints)
            if (tracepoint.AggregatedTrace)
                named.emplace_back(tracepoint.AggregatedTrace->ID, tracepoint.AggregatedTrace->ResponseTimeMs,
                                   "tracepoint " + std::to_string(tracepoint.ID));
    for (const auto& observation : fetched(FetchObservations(settings_, shop_, {"web", "", "all"}), "observations").Observations)
        for (const auto& trace : fetched(FetchObservation(settings_, shop_, observation.Type, "web", ""), observation.Type).RecentTraces)
            named.emplace_back(trace.ID, trace.ResponseTimeMs, "observation " + observation.Type);
    // At least six named traces are required, so the checks below cannot pass by finding nothing.
    ASSERT_GE(named.size(), 6u);

    std::set<std::string> inspected;
    for (const auto& [id, wallTime, namedBy] : named) {
        auto trace = FetchTrace(settings_, shop_, id, 50, 50);
        ASSERT_TRUE(trace.ok()) << id << " named by " << namedBy << ": " << trace.errorText();
        EXPECT_EQ(trace->WallTime, wallTime) << id << " named by " << namedBy;
        // Every naming is checked for the wall time. A trace named more than once has its
        // follow-up spans and calls resolved only the first time, because insert reports false for
        // an ID already present.
        if (!inspected.insert(id).second) continue;

        // The follow-up commands the trace view prints.
        std::vector<std::string> spans(trace->TopSpanIds.begin(), trace->TopSpanIds.end());
        std::vector<std::string> calls(trace->TopCallNames.begin(), trace->TopCallNames.end());
        // Bottlenecks add their related spans and calls to the top ones. The calls go through the
        // same helper the trace view uses, so the names tested are the ones it prints.
        for (const auto& bottleneck : trace->Bottlenecks) {
            for (const auto& span : bottleneck.RelatedSpans) spans.push_back(span.Id);
            for (const auto& call : commands::traceBottleneckRelatedCalls(bottleneck)) calls.push_back(call.Name);
        }
        for (const auto& span : spans)
            EXPECT_TRUE(FetchTraceSpan(settings_, shop_, id, span).ok()) << "trace span " << id << " " << span;
        for (const auto& call : calls)
            EXPECT_TRUE(FetchTraceCall(settings_, shop_, id, call).ok()) << "trace call " << id << " " << call;
    }
}

TEST_F(SandboxStory, TransactionsKeepOneNameAcrossViews) {
    const auto known = transactions();
    // The ASSERT in this void lambda ends only the lambda. An unknown ID is reported, and the loop
    // moves on to the next entry.
    auto expectKnown = [&](int64_t id, const std::string& name, const std::string& identifier, const std::string& where) {
        ASSERT_TRUE(known.count(id)) << where << " names transaction " << id;
        EXPECT_EQ(known.at(id).first, name) << where;
        EXPECT_EQ(known.at(id).second, identifier) << where;
    };

    for (const char* service : {"web", "worker"}) {
        for (const auto& tracepoint : fetched(FetchTracepoints(settings_, shop_, {service, "", 0, false, 1}), service).Tracepoints)
            expectKnown(tracepoint.Transaction.ID, tracepoint.Transaction.Name, tracepoint.Transaction.Identifier,
                        "tracepoint " + std::to_string(tracepoint.ID));
        for (const auto& incident : fetched(FetchIncidents(settings_, shop_, {service, "", "all", 1}), service).Incidents)
            if (incident.Transaction)
                expectKnown(incident.Transaction->ID, incident.Transaction->Name, incident.Transaction->Identifier,
                            "incident " + std::to_string(incident.ID));
    }
    auto release = fetched(FetchEventDetails(settings_, shop_, "1042"), "event 1042");
    ASSERT_TRUE(release.Comparison.has_value());
    // Both the degraded and the improved lists of the release comparison must name known
    // transactions.
    for (const auto* list : {&release.Comparison->DegradedTransactions, &release.Comparison->ImprovedTransactions})
        for (const auto& transaction : *list)
            expectKnown(transaction.ID, transaction.Name, transaction.Identifier, "event 1042");

    // Issue groups list transactions by identifier, so they are checked against the identifiers,
    // not the display names.
    std::set<std::string> identifiers;
    for (const auto& [id, names] : known) identifiers.insert(names.second);
    for (const IssueKind& kind : {kIssueKindError, kIssueKindNonFatals, kIssueKindSlowSQL}) {
        // Pages are walked from 1 until the reported total. The break comes after page 1 even when
        // TotalPages is 0, so the loop always ends.
        for (int64_t page = 1;; ++page) {
            IssueFilters filters;
            filters.Status = "all";
            filters.Page = page;
            auto list = fetched(FetchIssues(settings_, shop_, kind, filters), kind);
            for (const auto& summary : list.Issues)
                for (const auto& transaction : fetched(FetchIssue(settings_, shop_, kind, summary.ID), summary.ID).Transactions)
                    EXPECT_TRUE(identifiers.count(transaction.Name)) << summary.ID << " names " << transaction.Name;
            if (page >= list.Pagination.TotalPages) break;
        }
    }
}

TEST_F(SandboxStory, ReleaseComparisonNamesIssueGroupsThatExist) {
    auto release = fetched(FetchEventDetails(settings_, shop_, "1042"), "event 1042");
    ASSERT_TRUE(release.Comparison.has_value());
    ASSERT_FALSE(release.Comparison->Errors.empty());
    ASSERT_FALSE(release.Comparison->SlowSQL.empty());
    // Pointers into release's comparison vectors. They stay valid because release outlives the
    // loop and is not changed.
    std::vector<std::pair<IssueKind, const EventErrorComparison*>> named;
    for (const auto& error : release.Comparison->Errors) named.emplace_back(kIssueKindError, &error);
    for (const auto& query : release.Comparison->SlowSQL) named.emplace_back(kIssueKindSlowSQL, &query);
    // Each error and slow query of the release comparison must open as an issue group of the
    // matching kind. Its source and its count since the last release must agree with the
    // comparison.
    for (const auto& [kind, entry] : named) {
        auto group = FetchIssue(settings_, shop_, kind, entry->ErrorID);
        ASSERT_TRUE(group.ok()) << kind << " show " << entry->ErrorID << ": " << group.errorText();
        EXPECT_EQ(group->Source, entry->Source);
        EXPECT_EQ(group->OccurrencesSinceLastRelease, entry->Occurrences) << entry->ErrorID;
    }
}

TEST_F(SandboxStory, ProjectAndServiceFiguresAgree) {
    // Checked for both the one-hour and the one-day range.
    for (int64_t minutes : {60, 1440}) {
        auto project = fetched(FetchProjectSummary(settings_, shop_, "", minutes), "project");
        ASSERT_EQ(project.Services.size(), 2u);
        for (const auto& metric : project.Services) {
            auto report = fetched(FetchServiceReport(settings_, shop_, metric.Name, "", minutes), metric.Name);
            EXPECT_EQ(report.Percentile95pMs, metric.Percentile95p) << metric.Name << " over " << minutes;
            EXPECT_EQ(report.Requests, metric.Requests) << metric.Name << " over " << minutes;

            // Failed requests are rebuilt from each slot's percentage rate. For example, a rate of
            // 33.33 on 3 requests gives 0.9999 failures. The 0.05 tolerance absorbs the rounding
            // of slot rates to two decimals.
            int64_t requests = 0;
            double failed = 0;
            for (const auto& slot : report.TimeSlots) {
                requests += slot.Requests;
                failed += slot.FailureRate * static_cast<double>(slot.Requests) / 100;
            }
            // The slot request counts must sum to the report's total.
            EXPECT_EQ(requests, report.Requests) << metric.Name;
            EXPECT_NEAR(failed / static_cast<double>(requests) * 100, report.FailureRate, 0.05) << metric.Name;
        }
    }
}

TEST_F(SandboxStory, DefaultRangesShowTheRecentStory) {
    auto report = fetched(FetchServiceReport(settings_, shop_, "web", "", 60), "web");
    EXPECT_EQ(report.RangeEnd, "2025-10-09 09:51");
    // The service view's releases and markers: its range ends where the metrics end.
    auto recent = fetched(FetchEvents(settings_, shop_, {"web", "", 60, 1, report.RangeEnd}), "events");
    EXPECT_FALSE(recent.Events.empty());

    // An empty end lets the events query pick its default end for the 24-hour range.
    auto day = fetched(FetchEvents(settings_, shop_, {"web", "", 1440, 1, ""}), "events");
    const EventDetails* release = nullptr;
    for (const auto& event : day.Events)
        if (event.ID == 1042) release = &event;
    ASSERT_NE(release, nullptr) << "the release is not in the default 24 hours";
    auto incident = fetched(FetchIncident(settings_, shop_, "1204"), "incident 1204");
    // The incident's start must come after the release event's date.
    EXPECT_GT(incident.StartDate, release->EventDate) << "the checkout incident precedes the release";

    // Default filters are used: no status given and the first page only.
    auto errors = fetched(FetchIssues(settings_, shop_, kIssueKindError, {}), "errors");
    for (const auto& summary : errors.Issues) {
        auto group = fetched(FetchIssue(settings_, shop_, kIssueKindError, summary.ID), summary.ID);
        const auto& buckets = group.OccurrenceDistribution.Buckets;
        ASSERT_FALSE(buckets.empty());
        const int64_t last = group.LastOccurred.unixSeconds;
        EXPECT_LE(last, buckets.back().End.unixSeconds) << summary.ID << " last occurred in the future";
        // The bucket of the last occurrence has occurrences.
        int64_t inBucket = -1;
        for (const auto& bucket : buckets)
            if (bucket.Start.unixSeconds <= last && last < bucket.End.unixSeconds) inBucket = bucket.Count;
        EXPECT_GT(inBucket, 0) << summary.ID;
    }
}

TEST_F(SandboxStory, EachProfilingRunGetsATraceOfItsOwn) {
    // One profiling run. A POST issues a session and a reference, and a page request carries both
    // as profiler headers. Exactly one trace must then be found under the reference. Any failure
    // returns an empty string, which the assertions below catch.
    auto runOnce = [&]() -> std::string {
        auto hash = http::perform({"POST", server_.baseUrl() + "/apps/api/acme/shop/cli-profiling-hash",
                                   {{"Authorization", "Bearer demo-token"}}, "{}"});
        if (!hash.ok()) return "";
        auto issued = nlohmann::json::parse(hash->body);
        const std::string session = issued["session"], reference = issued["uuid"];
        auto page = http::perform({"GET", server_.baseUrl() + "/shop/checkout.php",
                                   {{"X-QUILLMAR-PROFILER", session}, {"X-QUILLMAR-REF", reference}}, std::nullopt});
        if (!page.ok()) return "";
        auto traces = FetchTraces(settings_, shop_, reference);
        if (!traces.ok() || traces->Traces.size() != 1) return "";
        return traces->Traces.front().Id;
    };
    const std::string first = runOnce();
    const std::string second = runOnce();
    ASSERT_FALSE(first.empty());
    // Two runs must produce different traces, and neither may reuse a sample trace's ID.
    EXPECT_NE(first, second);
    for (const auto& sample : sampleTraces()) EXPECT_NE(first, sample.id);
    for (const auto& id : {first, second}) {
        auto trace = FetchTrace(settings_, shop_, id, 50, 50);
        ASSERT_TRUE(trace.ok()) << id << ": " << trace.errorText();
        EXPECT_EQ(trace->Id, id);
        // The new trace must be usable like the samples: its top call opens in the call view.
        EXPECT_TRUE(FetchTraceCall(settings_, shop_, id, trace->TopCallNames.front()).ok());
    }
}

// Every sample trace, and a profiling run's scaled copy: a call's children
// name it among their parents with the same figures, own times are never
// negative and add up to the wall time, which the root span lasts.
TEST(SandboxTraces, CallGraphsAgreeBothWaysAndAddUpToTheWallTime) {
    std::vector<SampleTrace> traces = sampleTraces();
    // Adds a copy of the checkout trace under a new ID, so copies made for profiling runs are held
    // to the same rules.
    traces.push_back(checkoutTraceAs("0123456789ab", 795));
    for (const auto& trace : traces) {
        const int64_t wallMs = trace.summary["wallTime"];
        int64_t ownMs = 0;
        for (const auto& [name, call] : trace.calls) {
            EXPECT_GE(call["self_time_ms"].get<int64_t>(), 0) << trace.id << " " << name;
            ownMs += call["self_time_ms"].get<int64_t>();
            // Every child must exist as a call. Its entry, with the name swapped for the parent's,
            // must appear verbatim in the child's parents list, so every other figure has to match
            // as well.
            for (const auto& child : call["children"]) {
                ASSERT_TRUE(trace.calls.count(child["name"])) << trace.id << " " << name << " -> " << child["name"];
                const auto& parents = trace.calls.at(child["name"])["parents"];
                auto asParent = child;
                asParent["name"] = name;
                EXPECT_NE(std::find(parents.begin(), parents.end(), asParent), parents.end())
                    << trace.id << " " << name << " -> " << child["name"];
            }
        }
        // A trace without calls has no own times to sum, so the sum check is skipped.
        if (!trace.calls.empty()) {
            EXPECT_EQ(ownMs, wallMs) << trace.id;
        }
        int64_t longest = 0;
        for (const auto& span : trace.spans) {
            EXPECT_GE(span["self_time_us"].get<int64_t>(), 0) << trace.id << " " << span["id"];
            longest = std::max(longest, span["duration_us"].get<int64_t>());
        }
        // Spans are in microseconds and the wall time is in milliseconds. The longest span must
        // equal wallMs × 1000, for example 795 ms against 795000 µs.
        EXPECT_EQ(longest, wallMs * 1000) << trace.id;
    }
}

}  // namespace
}  // namespace quillmar::sandbox
