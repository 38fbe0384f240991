// The JSON forms the event endpoints rely on.
#include <gtest/gtest.h>

#include "backend/event_records.h"
#include "commands/event/follow_ups.h"

using namespace quillmar::backend;
using namespace quillmar::term;

using namespace quillmar;

TEST(EventRecords, CreateBodyHasAllSevenMembersInOrder) {
    Event event;
    event.Name = "Deployed v1.7.5";
    event.Type = "release";
    event.Environment = "production";
    event.CompareAfterMinutes = 90;
    // Unset strings are written as empty strings and the unset options as null, so the body always
    // holds all seven members in a fixed order.
    EXPECT_EQ(wire::encode(event),
              R"({"name":"Deployed v1.7.5","description":"","type":"release","environment":"production",)"
              R"("service":"","compareAfterMinutes":90,"options":null})");
}

TEST(EventRecords, DetailKeepsNullApartFromZero) {
    auto decoded = wire::decode<eventDetailResponseDTO>(R"({
      "event": {"id": 7, "type": "release", "name": "v2", "event_ended": null,
                "comparison": {"status": "complete", "before": {"percentile_95p_ms": 120.5}, "after": null,
                               "errors": [{"errorId": "e1", "occurrences": 3, "occurrenceChange": null}],
                               "slow_sql": [{"errorId": "q1", "source": "SELECT 1", "occurrences": 2,
                                             "occurrenceChange": 0, "duration": 15.5}],
                               "degraded_transactions": [{"id": 3, "requestsPerMinute": 0}]}},
      "criteria": {"organization": "acme", "application": "shop"}})");
    ASSERT_TRUE(decoded.ok()) << decoded.errorText();
    const EventDetails& event = decoded->Event;
    EXPECT_EQ(event.ID, 7);
    // A member that is null decodes to an empty optional.
    EXPECT_FALSE(event.EventEnded.has_value());
    ASSERT_TRUE(event.Comparison.has_value());
    EXPECT_TRUE(event.Comparison->Before.has_value());
    EXPECT_EQ(event.Comparison->Before->Percentile95pMs, 120.5);
    EXPECT_FALSE(event.Comparison->After.has_value());
    EXPECT_FALSE(event.Comparison->Errors[0].OccurrenceChange.has_value());
    const auto& sql = event.Comparison->SlowSQL[0];
    EXPECT_EQ(sql.ErrorID, "q1");
    EXPECT_EQ(sql.Source, "SELECT 1");
    // An explicit 0 stays a present zero, unlike the null occurrenceChange in errors.
    EXPECT_EQ(sql.OccurrenceChange, 0.0);
    EXPECT_EQ(sql.Duration, 15.5);
    // previousDuration is absent from the input, and a missing member also decodes as absent.
    EXPECT_FALSE(sql.PreviousDuration.has_value());
    EXPECT_EQ(event.Comparison->DegradedTransactions[0].RequestsPerMinute, 0.0);
}

TEST(EventRecords, WrongTypeFailsTheWholeAnswer) {
    // A string where a number is expected, a fraction where an integer is expected, and a string
    // where a boolean is expected each make the whole decode fail instead of yielding a partial
    // record.
    EXPECT_FALSE(wire::decode<eventListResponseDTO>(R"({"events":[{"id":"7"}]})").ok());
    EXPECT_FALSE(wire::decode<eventListResponseDTO>(R"({"events":[{"id":7.5}]})").ok());
    EXPECT_FALSE(wire::decode<eventListResponseDTO>(R"({"pagination":{"has_more":"yes"}})").ok());
}

TEST(EventFollowUps, ListAndShowCommands) {
    using commands::eventListCommand;
    EXPECT_EQ(commands::eventShowCommand("acme/shop", 42), "quillmar event show acme/shop 42");
    EXPECT_EQ(commands::eventShowCommand("acme/my shop", 1), "quillmar event show 'acme/my shop' 1");
    // Empty service, environment and end, and page 1, are all left out, but --minutes is always
    // written.
    EXPECT_EQ(eventListCommand("acme/shop", "", "", 1440, 1, ""), "quillmar event list acme/shop --minutes=1440");
    // Options appear in a fixed order: environment, service, minutes, end, page. Values with a
    // space are single-quoted.
    EXPECT_EQ(eventListCommand("acme/shop", "web", "production", 60, 2, "2024-05-01 10:00"),
              "quillmar event list acme/shop --environment=production --service=web --minutes=60 "
              "--end='2024-05-01 10:00' --page=2");
    EXPECT_EQ(eventListCommand("acme/shop", "my svc", "", 90, 1, ""),
              "quillmar event list acme/shop --service='my svc' --minutes=90");
}
