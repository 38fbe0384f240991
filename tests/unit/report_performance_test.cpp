// Turning the backend's performance aggregates into report records: the
// empty-collection forms, rounding, failure rates, slot order and the echo checks.
#include <gtest/gtest.h>

#include "backend/performance.h"
#include "wire/codec.h"

using namespace quillmar::backend;

using namespace quillmar;

namespace {

Application shop() {
    Application application;
    application.Organization = "acme";
    application.Name = "shop";
    return application;
}

// Wraps the given text as the "application" member and decodes it. A decode failure is recorded,
// but the function still returns a default response, so the calling test goes on and reports its
// own checks.
performanceAPIResponse decodePerformance(const std::string& application) {
    auto decoded = wire::decode<performanceAPIResponse>(R"({"application":)" + application + "}");
    EXPECT_TRUE(decoded.ok()) << decoded.errorText();
    return decoded.ok() ? *decoded : performanceAPIResponse{};
}

// Criteria echo appended to most responses in this file. Its service "web" matches the requests
// made here, and its environment "staging" is accepted because those requests ask for no
// environment.
const char* const kEcho = R"("criteria": {"service": "web", "environment": "staging", "end": "2024-05-01 11:00"})";

}  // namespace

TEST(PerformanceRecords, EmptyCollectionsMayArriveAsArraysOrNull) {
    // Four ways of sending an empty collection: an array, null, an array padded with whitespace,
    // and the empty string. The empty string leaves the by_time and downstream members out
    // entirely.
    for (const char* empty : {"[]", "null", " \n [] \n", ""}) {
        SCOPED_TRACE(empty);
        const std::string member = *empty ? std::string(R"("by_time": )") + empty + "," : std::string();
        const std::string downstream = *empty ? std::string(R"(, "downstream": )") + empty : std::string();
        auto response = decodePerformance("{" + member + R"("total": {"requests": 1)" + downstream + "}, " + kEcho + "}");
        auto report = serviceReport(response, shop(), "web", "", 60);
        ASSERT_TRUE(report.ok()) << report.errorText();
        EXPECT_TRUE(report->TimeSlots.empty());
        EXPECT_TRUE(report->Downstream.empty());
    }
}

TEST(PerformanceRecords, OtherShapesOfTheCollectionsFailTheResponse) {
    // Each text puts a wrongly shaped value into a collection or a count: a list of slots, a
    // string, a list of numbers for downstream, a fractional request count, and an error count
    // given as a string. The whole decode must fail for each one.
    for (const char* bad : {R"({"by_time": [{"requests": 1}]})", R"({"by_time": "none"})",
                            R"({"total": {"downstream": [1]}})", R"({"total": {"requests": 1.5}})",
                            R"({"by_time": {"10:00": {"errors": "2"}}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(wire::decode<performanceAPIResponse>(std::string(R"({"application":)") + bad + "}").ok());
    }
}

TEST(PerformanceRecords, ServiceReportConvertsTotalsSlotsAndTransactions) {
    // The by_time keys arrive out of order, and the 10:10 slot lacks average, percentile and
    // downstream. The transactions arrive with ID 9 before ID 3.
    auto response = decodePerformance(std::string(R"({
        "by_time": {
          "2024-05-01 10:05": {"requests": 3, "errors": 1, "average": 12.5, "percentile_95p": 40.49,
                               "downstream": {"sql": {"average": 0.4}}},
          "2024-05-01 10:00": {"requests": 0, "errors": 5, "average": 0, "percentile_95p": 0, "downstream": []},
          "2024-05-01 10:10": {"requests": 2, "errors": 1}
        },
        "by_transactions": [
          {"id": 9, "name": "b", "requests": 4, "response_time_average": 12.49, "response_time_slowest": -12.5,
           "memory": 2048, "impact": 33.333},
          {"id": 3, "name": "a"}
        ],
        "total": {"requests": 5, "error_rate": 0.123, "average": 12.5, "response_time": 99.5,
                  "downstream": {"http": {"average": 1.5}, "sql": {"average": 2}}},
        )") + kEcho + "}");

    auto report = serviceReport(response, shop(), "web", "", 120);
    ASSERT_TRUE(report.ok()) << report.errorText();
    EXPECT_EQ(report->Project, "acme/shop");
    EXPECT_EQ(report->Name, "web");
    EXPECT_EQ(report->Environment, "staging");  // any environment is accepted when none was asked for
    EXPECT_EQ(report->RangeMinutes, 120);
    EXPECT_EQ(report->RangeEnd, "2024-05-01 11:00");
    EXPECT_EQ(report->Requests, 5);
    EXPECT_DOUBLE_EQ(report->FailureRate, 0.123);
    // The average of 12.5 ms rounds half away from zero to 13.
    EXPECT_EQ(report->AverageMs, 13);
    // Percentile95pMs is taken from total.response_time, so 99.5 rounds to 100.
    EXPECT_EQ(report->Percentile95pMs, 100);
    // Downstream averages are rounded too: 1.5 gives 2 and 2 stays 2.
    EXPECT_EQ(report->Downstream.at("http").AverageMs, 2);
    EXPECT_EQ(report->Downstream.at("sql").AverageMs, 2);

    ASSERT_EQ(report->TimeSlots.size(), 3u);
    const auto& slots = report->TimeSlots;
    // Slots come out ordered by their time key, so 10:00 is first even though it was sent second.
    EXPECT_EQ(slots[0].Time, "2024-05-01 10:00");
    EXPECT_DOUBLE_EQ(slots[0].FailureRate, 0);  // errors without requests
    EXPECT_EQ(slots[1].Time, "2024-05-01 10:05");
    // One error in three requests gives 33.33, a percentage kept to two decimals.
    EXPECT_DOUBLE_EQ(slots[1].FailureRate, 33.33);
    EXPECT_EQ(slots[1].AverageMs, 13);
    // The slot's percentile of 40.49 rounds down to 40, and its sql average of 0.4 rounds to 0.
    EXPECT_EQ(slots[1].Percentile95pMs, 40);
    EXPECT_EQ(slots[1].Downstream.at("sql").AverageMs, 0);
    // The 10:10 slot has 1 error in 2 requests, giving 50. Its missing members do not make the
    // slot fail.
    EXPECT_DOUBLE_EQ(slots[2].FailureRate, 50);

    // Transactions keep the order in which they were received.
    ASSERT_EQ(report->CriticalTransactions.size(), 2u);
    const auto& first = report->CriticalTransactions[0];
    EXPECT_EQ(first.ID, 9);
    EXPECT_EQ(first.AverageMs, 12);
    // A slowest time of -12.5 rounds away from zero to -13.
    EXPECT_EQ(first.MaxMs, -13);
    EXPECT_EQ(first.MemoryKB, 2048);
    EXPECT_DOUBLE_EQ(first.Impact, 33.333);
    EXPECT_EQ(report->CriticalTransactions[1].Name, "a");
}

TEST(PerformanceRecords, ServiceReportChecksTheEcho) {
    // Each row gives the echoed criteria, the service and environment asked for, and the error
    // text expected. An empty criteria object counts as missing criteria. Service names are
    // compared exactly, so "Web" does not match "web". An environment that was asked for must
    // match exactly too, so "production" does not match "prod".
    struct Case {
        const char* criteria;
        const char* service;
        const char* environment;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {R"({})", "web", "", "Performance response did not contain report criteria"},
        {R"({"service": "api", "environment": "prod"})", "web", "", "Service not found"},
        {R"({"service": "Web", "environment": "prod"})", "web", "", "Service not found"},
        {R"({"service": "web", "environment": "production"})", "web", "prod", "Environment not found"},
        {R"({"service": "web", "environment": "prod"})", "web", "prod", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criteria);
        auto response = decodePerformance(std::string(R"({"total": {"requests": 4}, "criteria": )") + c.criteria + "}");
        auto report = serviceReport(response, shop(), c.service, c.environment, 60);
        if (c.error) {
            ASSERT_FALSE(report.ok());
            EXPECT_EQ(report.errorText(), c.error);
        } else {
            EXPECT_TRUE(report.ok()) << report.errorText();
        }
    }
}

TEST(PerformanceRecords, RoundingAndFailureRates) {
    EXPECT_EQ(roundMilliseconds(12.5), 13);
    // Rounding is symmetric: -12.5 gives -13.
    EXPECT_EQ(roundMilliseconds(-12.5), -13);
    EXPECT_EQ(roundMilliseconds(12.49), 12);
    // Arguments (3, 2) give 66.67, which is 2 as a share of 3 in percent, to two decimals. Zero
    // with zero gives 0 rather than dividing by zero.
    EXPECT_DOUBLE_EQ(timeSlotFailureRate(3, 2), 66.67);
    EXPECT_DOUBLE_EQ(timeSlotFailureRate(0, 0), 0);
}
