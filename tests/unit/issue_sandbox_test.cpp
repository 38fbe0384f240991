// The issue endpoints against the sandbox: its sample groups must read
// cleanly, page and filter as the commands expect.
#include <gtest/gtest.h>

#include "backend/issues.h"
#include "loopback_server.h"
#include "sandbox.h"

using namespace quillmar::backend;

namespace quillmar {
namespace {

// server_ is declared before sandbox_ because members are built in declaration order and
// sandbox_'s initializer already uses server_.server(). The sandbox is given the same token and
// base URL that settings_ sends.
class IssueSandboxTest : public ::testing::Test {
protected:
    IssueSandboxTest() : sandbox_(server_.server(), {"demo-token", server_.baseUrl()}) {
        server_.start();
        settings_.Token = "demo-token";
        settings_.EndpointBase = server_.baseUrl();
        shop_.Organization = "acme";
        shop_.Name = "shop";
    }

    sandbox::LoopbackServer server_;
    sandbox::Sandbox sandbox_;
    GlobalSettings settings_;
    Application shop_;
};

// Each kind is listed with status "all" and walked page by page, and every group is fetched in
// detail. The number of groups seen must equal TotalItems, and each group's Occurrences must equal
// its distribution's total.
TEST_F(IssueSandboxTest, EveryKindListsPagesAndShowsEachGroup) {
    for (const IssueKind& kind : {kIssueKindError, kIssueKindNonFatals, kIssueKindSlowSQL}) {
        IssueFilters filters;
        filters.Status = "all";
        auto first = FetchIssues(settings_, shop_, kind, filters);
        ASSERT_TRUE(first.ok()) << kind << ": " << first.errorText();
        ASSERT_FALSE(first->Issues.empty()) << kind;
        EXPECT_EQ(first->Project, "acme/shop");
        EXPECT_EQ(first->Environment, "production");
        EXPECT_EQ(first->Service, "__all");

        int64_t seen = 0;
        for (int64_t page = 1; page <= first->Pagination.TotalPages; ++page) {
            filters.Page = page;
            auto list = FetchIssues(settings_, shop_, kind, filters);
            ASSERT_TRUE(list.ok()) << list.errorText();
            for (const auto& summary : list->Issues) {
                EXPECT_EQ(summary.Kind, kind);
                auto details = FetchIssue(settings_, shop_, kind, summary.ID);
                ASSERT_TRUE(details.ok()) << summary.ID << ": " << details.errorText();
                EXPECT_EQ(details->ID, summary.ID);
                EXPECT_EQ(details->Occurrences, details->OccurrenceDistribution.TotalOccurrences);
                ++seen;
            }
        }
        EXPECT_EQ(seen, first->Pagination.TotalItems) << kind;
    }
}

TEST_F(IssueSandboxTest, FiltersAndKindsAreApplied) {
    // Default filters give more than one page, and every group on it has the status "open".
    auto errors = FetchIssues(settings_, shop_, kIssueKindError, {});
    ASSERT_TRUE(errors.ok()) << errors.errorText();
    EXPECT_GT(errors->Pagination.TotalPages, 1);  // the demo shows a next-page hint
    for (const auto& issue : errors->Issues) EXPECT_EQ(issue.Status, "open");

    IssueFilters warningFilter;
    warningFilter.Level = "warning";
    auto warnings = FetchIssues(settings_, shop_, kIssueKindNonFatals, warningFilter);
    ASSERT_TRUE(warnings.ok()) << warnings.errorText();
    ASSERT_FALSE(warnings->Issues.empty());
    for (const auto& issue : warnings->Issues) EXPECT_EQ(issue.Level, "warning");
    EXPECT_EQ(warnings->Level, "warning");

    IssueFilters checkoutFilter;
    // Transaction 311 is expected to resolve to the checkout controller's name in the list
    // response.
    checkoutFilter.TransactionID = 311;
    auto checkout = FetchIssues(settings_, shop_, kIssueKindSlowSQL, checkoutFilter);
    ASSERT_TRUE(checkout.ok()) << checkout.errorText();
    EXPECT_EQ(checkout->TransactionName, "App\\Controller\\CheckoutController::submit");
    EXPECT_FALSE(checkout->Issues.empty());

    // An ID with a slash travels as one path segment; another kind is not found.
    EXPECT_TRUE(FetchIssue(settings_, shop_, kIssueKindError, "err_8f3a2c/checkout").ok());
    // The same ID fetched as another kind reports "Issue not found" instead of falling through to
    // the error group.
    EXPECT_EQ(FetchIssue(settings_, shop_, kIssueKindSlowSQL, "err_8f3a2c/checkout").errorText(), "Issue not found");
}

}  // namespace
}  // namespace quillmar
