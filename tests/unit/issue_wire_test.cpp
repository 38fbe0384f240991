// Conversion of the backend's issue JSON: lenient values, annotations and
// timestamps.
#include <gtest/gtest.h>

#include "backend/issue_wire.h"

using namespace quillmar::backend;

namespace quillmar {
namespace {

// Every literal passed in is valid JSON, so the parse result is dereferenced directly.
wire::Json json(const char* text) { return *wire::parse(text); }

TEST(IssueWire, StringifiesValuesAsCompactJson) {
    struct Case {
        const char* input;
        const char* text;
    } cases[] = {
        {R"("x <b>")", "x <b>"},                      // strings stay raw
        {"42", "42"},
        {"7.5", "7.5"},
        {"true", "true"},
        {"null", "null"},
        {R"({"z":1,"a":"<&>"})", R"({"a":"\u003c\u0026\u003e","z":1})"},  // sorted keys, escaped
        {R"([1,"two",null])", R"([1,"two",null])"},
    };
    for (const auto& c : cases) EXPECT_EQ(stringifyIssueValue(json(c.input)), c.text) << c.input;
}

// Numbers are truncated toward zero, and a value beyond the int64 range clamps to INT64_MAX. A
// string is read only when the whole of it is an optional single sign followed by digits, so "
// 12", "12a" and "+-1" give 0, as does a digit string that overflows. Booleans, arrays and null
// also give 0.
TEST(IssueWire, ReadsIntegersLeniently) {
    struct Case {
        const char* input;
        int64_t value;
    } cases[] = {
        {"null", 0},   {"12", 12},     {"7.9", 7},        {"-7.9", -7},   {R"("12")", 12},
        {R"("+7")", 7}, {R"("-3")", -3}, {R"("12a")", 0},   {R"(" 12")", 0}, {R"("")", 0},
        {R"("+-1")", 0}, {"true", 0},   {"[1]", 0},        {"1e30", INT64_MAX},
        {R"("99999999999999999999")", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(issueInteger(json(c.input)), c.value) << c.input;
}

TEST(IssueWire, AnnotationsAcceptObjectsAndEmptyLists) {
    // Each value is stringified as in the test above, so null becomes "null" and the nested object
    // gets sorted keys.
    auto object = issueAnnotations(json(R"({"n":1,"s":"x","z":null,"o":{"b":2,"a":1}})"));
    ASSERT_TRUE(object.ok()) << object.errorText();
    EXPECT_EQ(*object, (IssueAnnotations{{"n", "1"}, {"s", "x"}, {"z", "null"}, {"o", R"({"a":1,"b":2})"}}));

    // An empty array and null both mean no annotations. A non-empty array, a string or a number is
    // an error, each with its own message.
    EXPECT_TRUE(issueAnnotations(json("[]"))->empty());
    EXPECT_TRUE(issueAnnotations(json("null"))->empty());
    EXPECT_EQ(issueAnnotations(json("[1]")).errorText(), "issue annotations array must be empty");
    EXPECT_EQ(issueAnnotations(json(R"("x")")).errorText(), "issue annotations must be an object or empty array");
    EXPECT_EQ(issueAnnotations(json("5")).errorText(), "issue annotations must be an object or empty array");
}

TEST(IssueWire, TimesAreUtcAndEmptyIsUnknown) {
    auto zulu = parseIssueTime("2024-05-01T12:00:00Z");
    // The +02:00 offset is converted, so 14:00 there equals 12:00Z.
    auto offset = parseIssueTime("2024-05-01T14:00:00+02:00");
    ASSERT_TRUE(zulu.ok() && offset.ok());
    EXPECT_EQ(*zulu, *offset);
    // Empty text is not an error; it gives the zero time.
    EXPECT_TRUE(parseIssueTime("")->isZero());
    EXPECT_FALSE(parseIssueTime("2024-05-01 12:00").ok());
}

// issueType sets both Kind and Level. The ".5" fraction is kept as 500000000 nanoseconds, an empty
// lastOccurred becomes the zero time, and a missing services field gives an empty list.
TEST(IssueWire, SummaryConversionNamesTheBadTimestamp) {
    auto response = wire::decode<issueListResponseDTO>(R"({"issues":[{
        "id":"a/b","issueType":"warning","occurrences":3,"firstOccurred":"2024-05-01T10:00:00.5Z",
        "lastOccurred":"","status":"open","environments":["prod"],"annotations":[]}]})");
    ASSERT_TRUE(response.ok()) << response.errorText();
    auto summary = issueSummary(response->issues.at(0));
    ASSERT_TRUE(summary.ok()) << summary.errorText();
    EXPECT_EQ(summary->Kind, "warning");
    EXPECT_EQ(summary->Level, "warning");
    EXPECT_EQ(summary->ID, "a/b");
    EXPECT_EQ(summary->Occurrences, 3);
    EXPECT_EQ(summary->FirstOccurred.nanos, 500000000);
    EXPECT_TRUE(summary->LastOccurred.isZero());
    EXPECT_EQ(summary->Environments, std::vector<std::string>{"prod"});
    EXPECT_TRUE(summary->Services.empty());

    issueSummaryDTO bad;
    bad.firstOccurred = "yesterday";
    EXPECT_TRUE(issueSummary(bad).errorText().starts_with("invalid issue first-occurrence timestamp: "));
    // firstOccurred is emptied so that the parse reaches lastOccurred, and the error names that
    // timestamp (month 13).
    bad.firstOccurred = "";
    bad.lastOccurred = "2024-13-01T00:00:00Z";
    EXPECT_TRUE(issueSummary(bad).errorText().starts_with("invalid issue last-occurrence timestamp: "));
}

}  // namespace
}  // namespace quillmar
