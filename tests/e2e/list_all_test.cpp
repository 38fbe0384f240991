// --all and --sort on the list commands: every page in one answer, in the
// order asked for, or a failure; never one page passed off as the whole.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <set>

#include "expected_output.h"
#include "harness.h"
#include "json_checks.h"

using e2e::FakeBackend;
using e2e::jsonOutput;
using e2e::TestEnv;
using nlohmann::json;

namespace {

// The one path the paged handler serves; pagesAsked reads the requests back from the same path.
const std::string kPagedIssuesPath = "/apps/api/acme/shop/issues";

// Page number a request asks for, or 1 when it has no page parameter.
int64_t pageOfRequest(const httplib::Request& request) {
    return request.has_param("page") ? std::stoll(request.get_param_value("page")) : 1;
}

// Seven error groups over three pages of three; occurrences vary so that the
// largest is on the last page and two groups tie.
json pagedErrorGroup(int number) {
    // Indexed by number - 1: e7 has the most (90), and e2 and e5 tie at 40 for the sorting checks.
    static const int occurrences[] = {5, 40, 7, 12, 40, 3, 90};
    return {{"id", "e" + std::to_string(number)},
            {"issueType", "error"},
            {"message", "failure <" + std::to_string(number) + "> & more"},
            {"occurrences", occurrences[number - 1]},
            {"lastOccurred", "2025-03-0" + std::to_string(number) + "T10:00:00Z"},
            {"status", "open"}};
}

// A fake shop whose issues endpoint serves seven groups, three per page. It records how many
// requests overlap, and it can fail one page or advertise more pages than it fills.
struct PagedShop {
    FakeBackend backend;
    TestEnv env;
    // inFlight counts the handlers running now; mostInFlight keeps the highest count seen, for the
    // concurrency test.
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};
    int failingPage = 0;      // answers 500
    int64_t totalPages = 3;

    PagedShop() {
        backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}});
        env.writeSettings(backend.base(), json::object(), "acme/shop");
        backend.on("GET", kPagedIssuesPath, [this](const httplib::Request& request, httplib::Response& response) {
            const int now = ++inFlight;
            // Raises mostInFlight to now: a failed compare-exchange reloads most, and the loop
            // ends once the stored value is at least now.
            for (int most = mostInFlight; now > most && !mostInFlight.compare_exchange_weak(most, now);) {
            }
            const int64_t page = pageOfRequest(request);
            json issues = json::array();
            // Page p holds numbers 3p-2 to min(3p, 7): page 1 gives e1-e3, page 3 gives only e7,
            // and any later page gives none.
            for (int number = static_cast<int>(page) * 3 - 2; number <= std::min<int64_t>(page * 3, 7); ++number)
                issues.push_back(pagedErrorGroup(number));
            json body{{"issues", issues},
                      {"criteria", {{"environment", "production"}, {"service", "__all"}}},
                      {"pagination", {{"page", page}, {"totalPages", totalPages}, {"totalItems", 7}}}};
            // The sleep holds each request open so that concurrent ones overlap; the counter drops
            // before the failing page answers 500.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            --inFlight;
            if (page == failingPage) {
                response.status = 500;
                return;
            }
            response.set_content(body.dump(), "application/json");
        });
    }

    // Page numbers of all requests to the issues path, with 1 where no page parameter was sent.
    std::vector<int64_t> pagesAsked() const {
        std::vector<int64_t> pages;
        for (const auto& request : backend.requestsTo(kPagedIssuesPath)) {
            httplib::Params params;
            httplib::detail::parse_query_text(request.query, params);
            pages.push_back(params.count("page") ? std::stoll(params.find("page")->second) : 1);
        }
        return pages;
    }
};

std::vector<std::string> listedIds(const json& items) {
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item["id"]);
    return ids;
}

TEST(ListAll, EveryPageInOneDocumentSortedAndCounted) {
    PagedShop shop;
    const auto run = shop.env.run({"error", "list", "--all", "--json"});
    // Checked on the raw text: the characters <, > and & must appear literally, not escaped.
    EXPECT_NE(run.out.find(R"("message":"failure <1> & more")"), std::string::npos) << run.out;  // no HTML escapes
    const json all = jsonOutput(run);
    EXPECT_EQ(listedIds(all["errors"]), (std::vector<std::string>{"e1", "e2", "e3", "e4", "e5", "e6", "e7"}));
    // With --all, page is the last page and the totals cover every item.
    EXPECT_EQ(all["page"], 3);
    EXPECT_EQ(all["totalPages"], 3);
    EXPECT_EQ(all["totalItems"], 7);
    std::vector<int64_t> pages = shop.pagesAsked();
    // Sorted because later pages may be requested in any order.
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<int64_t>{1, 2, 3}));

    // Most first; equal keys keep the order received (e2 before e5), also reversed.
    const json sorted = jsonOutput(shop.env.run({"error", "list", "--all", "--sort", "occurrences", "--json"}));
    // Occurrences descending: 90, 40, 40, 12, 7, 5, 3, with e2 still before e5.
    EXPECT_EQ(listedIds(sorted["errors"]), (std::vector<std::string>{"e7", "e2", "e5", "e4", "e3", "e1", "e6"}));
    auto reversed = shop.env.run({"error", "list", "--all", "--sort=last-seen", "--reverse", "--jq", ".errors[].id"});
    // last-seen puts the newest first; lastOccurred rises with the number, so the reversed order
    // is e1 to e7.
    EXPECT_EQ(reversed.out, "e1\ne2\ne3\ne4\ne5\ne6\ne7\n");
    auto top = shop.env.run({"error", "list", "--all", "--sort", "occurrences", "--jq", ".errors[0].id"});
    EXPECT_EQ(top.out, "e7\n");

    // The text view numbers the sorted groups and has no next page to offer.
    auto text = shop.env.run({"error", "list", "--all", "--sort", "occurrences"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("1. e7\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Page 3 of 3 · 7 error groups"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("Next page"), std::string::npos) << text.out;
}

TEST(ListAll, LaterPagesAreFetchedSideBySideAtMostFourAtATime) {
    PagedShop shop;
    // Twelve pages are advertised for seven items: every page is still requested, and the
    // handlers' overlap shows how many ran at once.
    shop.totalPages = 12;  // pages beyond the third are empty
    const json all = jsonOutput(shop.env.run({"error", "list", "--all", "--json"}));
    EXPECT_EQ(all["errors"].size(), 7u);
    EXPECT_EQ(all["totalPages"], 12);
    EXPECT_EQ(shop.pagesAsked().size(), 12u);
    // At least two proves that pages run side by side; four is the cap.
    EXPECT_GE(shop.mostInFlight.load(), 2);
    EXPECT_LE(shop.mostInFlight.load(), 4);
}

TEST(ListAll, AFailedPageOrTooManyPagesFailTheWholeList) {
    PagedShop shop;
    // Pages 1 and 2 succeed, but the 500 on page 3 fails the whole list with status 10.
    shop.failingPage = 3;
    e2e::expectJsonError(shop.env.run({"error", "list", "--all", "--json"}), 10,
                         "Issues request failed with status code 500");

    PagedShop longList;
    // One page over the limit of 100; only the first page is read before the list is refused.
    longList.totalPages = 101;
    auto tooLong = longList.env.run({"error", "list", "--all"});
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_EQ(tooLong.out, "");
    EXPECT_EQ(tooLong.err, e2e::errorLine("--all fetches at most 100 pages, and this list has 101. Narrow it down "
                                          "with its filters, or read it page by page with --page."));
    EXPECT_EQ(longList.pagesAsked(), (std::vector<int64_t>{1}));

    // Refused before anything is read.
    auto both = shop.env.run({"error", "list", "--all", "--page=2"});
    EXPECT_EQ(both.status, 1);
    auto unknownKey = shop.env.run({"slow-sql", "list", "--sort=date"});
    EXPECT_EQ(unknownKey.status, 1);
    EXPECT_NE(unknownKey.err.find("--sort must be one of occurrences, since-release, last-seen, or query-time"),
              std::string::npos)
        << unknownKey.err;
    EXPECT_EQ(shop.pagesAsked().size(), 3u);  // the first run's three pages only
}

// Events say only whether another page follows: they are read one after
// another, every later page for the range end the first one was given.
TEST(ListAll, EventPagesFollowTheFirstPagesRangeEnd) {
    FakeBackend backend;
    TestEnv env;
    backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}});
    env.writeSettings(backend.base(), json::object(), "acme/shop");
    backend.on("GET", "/apps/api/acme/shop/events", [](const httplib::Request& request, httplib::Response& response) {
        const int64_t page = pageOfRequest(request);
        json events = json::array();
        events.push_back({{"id", page * 10}, {"type", "release"}, {"name", "v" + std::to_string(page)},
                          {"event_date", "2024-05-01 0" + std::to_string(4 - page) + ":00:00"}});
        json body{{"events", events},
                  {"criteria",
                   {{"organization", "acme"}, {"application", "shop"}, {"environment", "production"},
                    {"service", "web"}, {"end", "2024-05-01 10:00"}}},
                  {"pagination", {{"page", page}, {"has_more", page < 3}}}};
        response.set_content(body.dump(), "application/json");
    });

    const json all = jsonOutput(env.run({"event", "list", "--all", "--sort", "date", "--reverse", "--json"}));
    std::vector<int64_t> ids;
    for (const auto& event : all["events"]) ids.push_back(event["id"]);
    EXPECT_EQ(ids, (std::vector<int64_t>{30, 20, 10}));
    // The backend's space-separated date comes out as an ISO timestamp with Z.
    EXPECT_EQ(all["events"][0]["event_date"], "2024-05-01T01:00:00Z");
    EXPECT_EQ(all["page"], 3);
    EXPECT_EQ(all["totalPages"], 3);
    EXPECT_EQ(all["totalItems"], 3);
    EXPECT_EQ(all["hasMore"], false);
    const auto requests = backend.requestsTo("/apps/api/acme/shop/events");
    ASSERT_EQ(requests.size(), 3u);
    // The first request has no ts; the third carries the first answer's end, form-encoded.
    EXPECT_EQ(requests[0].query.find("ts="), std::string::npos) << requests[0].query;
    EXPECT_NE(requests[2].query.find("ts=2024-05-01+10%3A00"), std::string::npos) << requests[2].query;

    // One page of several: the pages known so far, and no count of items.
    const json first = jsonOutput(env.run({"event", "list", "--json"}));
    // Without --all, a first page with has_more true gives two known pages and a null totalItems.
    EXPECT_EQ(first["totalPages"], 2);
    EXPECT_TRUE(first["totalItems"].is_null());
}

}  // namespace
