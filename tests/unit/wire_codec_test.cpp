#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>

#include "backend/trace_records.h"
#include "wire/check.h"
#include "wire/codec.h"
#include "wire/schema.h"
#include "wire/skipped_member.h"
#include "wire/transcode.h"

namespace quillmar {
namespace {

struct Call {
    std::string name;
    int64_t count = 0;
};

inline auto wireFields(const Call*) {
    using namespace wire;
    return std::tuple{field("name", &Call::name), field("count", &Call::count)};
}

struct Sample {
    std::string id;
    int64_t wallTime = 0;
    int small = 0;
    double impact = 0;
    bool flag = false;
    std::string note;
    std::optional<std::string> owner;
    std::optional<int64_t> limit;
    wire::List<std::string> hosts;
    wire::Map<int64_t> layers;
    wire::Any extra;
    wire::List<Call> calls;
};

inline auto wireFields(const Sample*) {
    using namespace wire;
    return std::tuple{field("id", &Sample::id),
                      field("wallTime", &Sample::wallTime),
                      field("small", &Sample::small),
                      field("impact", &Sample::impact),
                      field("flag", &Sample::flag, OmitEmpty),
                      field("note", &Sample::note, OmitEmpty),
                      field("owner", &Sample::owner, OmitAbsent),
                      field("limit", &Sample::limit),
                      field("hosts", &Sample::hosts),
                      field("layers", &Sample::layers),
                      field("extra", &Sample::extra, OmitEmpty),
                      field("calls", &Sample::calls, OmitEmpty)};
}

Sample decodeSample(const std::string& text) {
    Result<Sample> sample = wire::decode<Sample>(text);
    EXPECT_TRUE(sample.ok()) << text << ": " << (sample.ok() ? "" : sample.errorText());
    return sample.ok() ? *sample : Sample{};
}

TEST(WireCodecTest, MemberNamesMatchCaseInsensitivelyWithExactMatchWinning) {
    struct Case {
        std::string json;
        std::string id;
    };
    const Case cases[] = {
        {R"({"ID":"a","id":"b"})", "b"},
        {R"({"id":"b","ID":"a"})", "b"},  // exact wins even when it comes first
        {R"({"ID":"a","Id":"c"})", "c"},  // among inexact matches the last wins
        {R"({"iD":"x","other":1,"ids":"no"})", "x"},
        {"{\"\xC4\xB0\x64\":\"dotted\"}", ""},  // İ does not fold to ASCII i
    };
    for (const Case& c : cases) EXPECT_EQ(decodeSample(c.json).id, c.id) << c.json;
    EXPECT_EQ(decodeSample(R"({"WALLTIME":7})").wallTime, 7);
}

struct Keyed {
    std::string kind;
};
inline auto wireFields(const Keyed*) { return std::tuple{wire::field("kind", &Keyed::kind)}; }

TEST(WireCodecTest, KeysFoldUnicodeCase) {
    Result<Keyed> keyed = wire::decode<Keyed>("{\"\xE2\x84\xAAIND\":\"kelvin\"}");
    ASSERT_TRUE(keyed.ok()) << keyed.errorText();
    EXPECT_EQ(keyed->kind, "kelvin");
}

TEST(WireCodecTest, ListsAndMapsKeepAbsentNullAndEmptyApart) {
    struct Case {
        std::string json;
        std::string written;
    };
    const Case cases[] = {
        {R"({})", R"("hosts":null,"layers":null)"},
        {R"({"hosts":null,"layers":null})", R"("hosts":null,"layers":null)"},
        {R"({"hosts":[],"layers":{}})", R"("hosts":[],"layers":{})"},
        {R"({"hosts":["a"],"layers":{"sql":2,"Io":1,"io":3}})", R"("hosts":["a"],"layers":{"Io":1,"io":3,"sql":2})"},
        {R"({"layers":{"a":1,"a":2}})", R"("hosts":null,"layers":{"a":2})"},
    };
    const std::string prefix = R"({"id":"","wallTime":0,"small":0,"impact":0,"limit":null,)";
    for (const Case& c : cases) {
        EXPECT_EQ(wire::encode(decodeSample(c.json)), prefix + c.written + "}") << c.json;
    }

    // A top-level map of lists, as the run history is stored.
    using History = wire::Map<wire::List<Call>>;
    const std::string history = R"({"acme/a":[{"name":"x","count":2}],"acme/b":[],"acme/c":null})";
    Result<History> decoded = wire::decode<History>(history);
    ASSERT_TRUE(decoded.ok()) << decoded.errorText();
    EXPECT_EQ(wire::encode(*decoded), history);
}

TEST(WireCodecTest, OmitEmptyAndOmitAbsent) {
    Sample sample;
    EXPECT_EQ(wire::encode(sample),
              R"({"id":"","wallTime":0,"small":0,"impact":0,"limit":null,"hosts":null,"layers":null})");

    sample.flag = true;
    sample.note = "n";
    sample.owner = "";
    sample.limit = 0;
    sample.extra = wire::Any::array();
    sample.calls.push_back({"c", 1});
    EXPECT_EQ(wire::encode(sample),
              R"({"id":"","wallTime":0,"small":0,"impact":0,"flag":true,"note":"n","owner":"","limit":0,)"
              R"("hosts":null,"layers":null,"extra":[],"calls":[{"name":"c","count":1}]})");

    // null in the document empties optionals; absent members leave them alone.
    Sample decoded = decodeSample(R"({"owner":"o","limit":null})");
    EXPECT_EQ(decoded.owner, "o");
    EXPECT_EQ(decoded.limit, std::nullopt);
}

TEST(WireCodecTest, ValuesOfTheWrongTypeAreErrorsNamingTheField) {
    struct Case {
        std::string json;
        std::string error;
    };
    const Case cases[] = {
        {R"({"wallTime":1.5})", R"(json: cannot unmarshal number 1.5 into field "wallTime" of type integer)"},
        {R"({"wallTime":1.0})", R"(json: cannot unmarshal number 1.0 into field "wallTime" of type integer)"},
        {R"({"wallTime":1e2})", R"(json: cannot unmarshal number 100.0 into field "wallTime" of type integer)"},
        {R"({"wallTime":"12"})", R"(json: cannot unmarshal string into field "wallTime" of type integer)"},
        {R"({"wallTime":18446744073709551615})",
         R"(json: cannot unmarshal number 18446744073709551615 into field "wallTime" of type integer)"},
        {R"({"small":3000000000})", R"(json: cannot unmarshal number 3000000000 into field "small" of type integer)"},
        {R"({"impact":"0.5"})", R"(json: cannot unmarshal string into field "impact" of type number)"},
        {R"({"id":5})", R"(json: cannot unmarshal number 5 into field "id" of type string)"},
        {R"({"flag":1})", R"(json: cannot unmarshal number 1 into field "flag" of type boolean)"},
        {R"({"hosts":"a"})", R"(json: cannot unmarshal string into field "hosts" of type list)"},
        {R"({"layers":{"sql":true}})", R"(json: cannot unmarshal bool into field "layers" of type integer)"},
        {R"({"calls":[{"count":"x"}]})", R"(json: cannot unmarshal string into field "calls.count" of type integer)"},
        {R"({"calls":[3]})", R"(json: cannot unmarshal number 3 into field "calls" of type object)"},
        {R"([])", R"(json: cannot unmarshal array into value of type object)"},
        {R"("x")", R"(json: cannot unmarshal string into value of type object)"},
    };
    for (const Case& c : cases) {
        Result<Sample> sample = wire::decode<Sample>(c.json);
        ASSERT_FALSE(sample.ok()) << c.json;
        EXPECT_EQ(sample.errorText(), c.error) << c.json;
    }

    Sample accepted = decodeSample(
        R"({"wallTime":-9223372036854775808,"small":-2147483648,"impact":2,"id":null,"flag":null,"extra":{"n":3}})");
    EXPECT_EQ(accepted.wallTime, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(accepted.small, std::numeric_limits<int>::min());
    EXPECT_EQ(accepted.impact, 2.0);
    EXPECT_TRUE(accepted.extra["n"].is_number_float());
    EXPECT_TRUE(wire::decode<Sample>("null").ok());
}

TEST(WireCodecTest, NumbersAreWrittenInTheShortestRoundTripForm) {
    struct Case {
        double value;
        std::string text;
    };
    const Case cases[] = {
        {0.25, "0.25"},
        {25.0, "25"},
        {123456789.0, "123456789"},
        {0.1, "0.1"},
        {-0.5, "-0.5"},
        {0, "0"},
        {1e20, "100000000000000000000"},
        {12345678901234567890.0, "12345678901234567000"},
        {-0.0012, "-0.0012"},
        {100.5, "100.5"},
        {1e21, "1e+21"},
        {1e-6, "0.000001"},
        {1e-7, "1e-7"},
        {-1.5e-9, "-1.5e-9"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::nan(""), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(wire::encode(c.value), c.text) << c.text;
}

TEST(WireCodecTest, StringsAreEscapedSafely) {
    struct Case {
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {"<a href=\"x\">&</a>", R"("\u003ca href=\"x\"\u003e\u0026\u003c/a\u003e")"},
        {"a\\b/c", R"("a\\b/c")"},
        {"\n\r\t\x01\x1f\x7f", "\"\\n\\r\\t\\u0001\\u001f\x7f\""},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
        {"caf\xC3\xA9 \xE6\x97\xA5", "\"caf\xC3\xA9 \xE6\x97\xA5\""},
        {"a\xFF" "b\xE6\x97", R"("a\ufffdb\ufffd\ufffd")"},  // invalid and truncated sequences
        {"\xC0\xAF", R"("\ufffd\ufffd")"},                    // overlong slash
    };
    for (const Case& c : cases) EXPECT_EQ(wire::encode(c.text), c.written) << c.written;
}

TEST(WireCodecTest, PrettyFormIsIndentedByTwoBlanks) {
    Sample sample;
    sample.id = "t1";
    sample.impact = 0.25;
    sample.hosts.setPresent();
    sample.layers = {{"sql", 3}, {"io", 1}};
    sample.extra = wire::Any::object();
    sample.calls = {{"PDO::query", 2}};
    EXPECT_EQ(wire::encode(sample, wire::Indent::TwoBlanks),
              "{\n"
              "  \"id\": \"t1\",\n"
              "  \"wallTime\": 0,\n"
              "  \"small\": 0,\n"
              "  \"impact\": 0.25,\n"
              "  \"limit\": null,\n"
              "  \"hosts\": [],\n"
              "  \"layers\": {\n"
              "    \"io\": 1,\n"
              "    \"sql\": 3\n"
              "  },\n"
              "  \"extra\": {},\n"
              "  \"calls\": [\n"
              "    {\n"
              "      \"name\": \"PDO::query\",\n"
              "      \"count\": 2\n"
              "    }\n"
              "  ]\n"
              "}");
}

TEST(WireCodecTest, DecodeIntoKeepsFieldsAbsentFromTheInput) {
    Sample sample;
    sample.id = "kept";
    sample.note = "also kept";
    sample.owner = "owner";
    sample.hosts = {"h"};
    ASSERT_TRUE(wire::decodeInto(R"({"wallTime":9,"NOTE":null,"hosts":["x","y"]})", sample).ok());
    EXPECT_EQ(sample.id, "kept");
    EXPECT_EQ(sample.note, "also kept");
    EXPECT_EQ(sample.owner, "owner");
    EXPECT_EQ(sample.wallTime, 9);
    EXPECT_EQ(sample.hosts, (wire::List<std::string>{"x", "y"}));
}

TEST(WireCodecTest, AnyValuesHoldDoublesAndWriteSortedKeys) {
    Sample sample = decodeSample(R"({"extra":{"b":1,"a":[1.5,"<x>",null,true,12345678901234567890],"c":{}}})");
    EXPECT_EQ(wire::encode(sample.extra), R"({"a":[1.5,"\u003cx\u003e",null,true,12345678901234567000],"b":1,"c":{}})");

    // A value kept in an Any decodes into a record as if it were read from text.
    Call call;
    ASSERT_TRUE(wire::fromJson(wire::Any{{"name", "q"}, {"count", 3.0}}, call).ok());
    EXPECT_EQ(call.count, 3);
    EXPECT_FALSE(wire::fromJson(wire::Any{{"count", 3.5}}, call).ok());

    // Sub-trees of a parsed document decode on their own.
    Result<wire::Json> document = wire::parse(R"({"data":{"calls":[{"name":"a"}]}})");
    ASSERT_TRUE(document.ok());
    wire::List<Call> calls;
    ASSERT_TRUE(wire::fromJson((*document)["data"]["calls"], calls).ok());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "a");
}

// A type with its own wire form, the way time stamps are declared.
struct Stamp {
    std::string text;
};
Status wireDecode(const wire::Json& value, Stamp& out) {
    if (!value.is_string() || value.get_ref<const std::string&>().find('T') == std::string::npos) {
        return Error{"not a time stamp"};
    }
    out.text = value.get<std::string>();
    return success();
}
void wireEncode(wire::Writer& writer, const Stamp& value) { writer.string(value.text); }
bool wireIsEmpty(const Stamp& value) { return value.text.empty(); }

struct Stamped {
    Stamp createdAt;
    Stamp endedAt;
};
inline auto wireFields(const Stamped*) {
    using namespace wire;
    return std::tuple{field("created_at", &Stamped::createdAt), field("ended_at", &Stamped::endedAt, OmitEmpty)};
}

TEST(WireCodecTest, TypesCanDeclareTheirOwnWireForm) {
    Result<Stamped> stamped = wire::decode<Stamped>(R"({"created_at":"2024-05-01T12:00:00Z","ended_at":null})");
    ASSERT_TRUE(stamped.ok()) << stamped.errorText();
    EXPECT_EQ(wire::encode(*stamped), R"({"created_at":"2024-05-01T12:00:00Z"})");

    Result<Stamped> broken = wire::decode<Stamped>(R"({"created_at":"yesterday"})");
    ASSERT_FALSE(broken.ok());
    EXPECT_EQ(broken.errorText(), R"(json: field "created_at": not a time stamp)");
}

struct Delivered {
    wire::DeliveredTime at;
    std::optional<wire::DeliveredTime> ended;
};

inline auto wireFields(const Delivered*) {
    using namespace wire;
    return std::tuple{field("at", &Delivered::at), field("ended", &Delivered::ended, OmitAbsent)};
}

// A delivered time is written as RFC 3339 or, when it is not a time, as null
// with its text beside it; the schema names that member too, never required.
TEST(WireCodecTest, DeliveredTimesAreWrittenAsTimesAndDescribedWithTheirText) {
    Result<Delivered> sent = wire::decode<Delivered>(R"({"at":"2024-05-01 12:00:00","ended":"soon"})");
    ASSERT_TRUE(sent.ok()) << sent.errorText();
    EXPECT_EQ(wire::encode(*sent), R"({"at":"2024-05-01T12:00:00Z","ended":null,"endedText":"soon"})");
    EXPECT_EQ(wire::encode(Delivered{}), R"({"at":null})");

    const wire::Json schema = wire::schemaOf<Delivered>();
    EXPECT_EQ(schema["properties"], wire::Json::parse(R"({
        "at": {"type": ["string", "null"]}, "atText": {"type": "string"},
        "ended": {"type": ["string", "null"]}, "endedText": {"type": "string"}})"));
    EXPECT_EQ(schema["required"], wire::Json::parse(R"(["at"])"));
}

TEST(WireCodecTest, MalformedDocumentsAreErrors) {
    const std::string cases[] = {
        "", "  \n", "{", R"({"id":})", "[1,]", "nul", "{} x", R"({"id":"a)", "{\"id\":\"tab\there\"}",
        std::string(5000, '[') + std::string(5000, ']'),
    };
    for (const std::string& text : cases) {
        Result<Sample> sample = wire::decode<Sample>(text);
        ASSERT_FALSE(sample.ok()) << text;
        EXPECT_EQ(sample.errorText().rfind("json: ", 0), 0u) << sample.errorText();
        EXPECT_EQ(sample.errorText().find("json.exception"), std::string::npos) << sample.errorText();
    }
}

TEST(WireCodecTest, InvalidUtf8InsideStringsIsReplaced) {
    Sample sample = decodeSample("{\"id\":\"a\xFF" "b\",\"layers\":{\"k\xC3\":1}}");
    EXPECT_EQ(sample.id, "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(wire::encode(sample.layers), "{\"k\xEF\xBF\xBD\":1}");
}

// Bodies are read straight from their text into records; documents the
// validating pass does not take go through the tree parser. Both must give
// the same record or the same error for anything received.
TEST(WireCodecTest, DirectDecodingAgreesWithTheTreeParser) {
    const std::string documents[] = {
        R"({"id":"a","ID":"b","Id":"c","wallTime":120,"impact":0.5,"flag":true,"owner":null,"limit":7})",
        R"({"hosts":["x","y"],"layers":{"sql":40,"SQL":41,"sql":42},"calls":[{"NAME":"f","count":2},{"name":"g"}]})",
        R"({"extra":{"b":[1,2.5,"s",null,true],"a":{"k":1,"k":2}},"hosts":null,"layers":null})",
        R"({"wallTime":-0})", R"({"wallTime":1.0})", R"({"wallTime":1e2})", R"({"impact":-0})",
        R"({"wallTime":9223372036854775807})", R"({"wallTime":9223372036854775808})",
        R"({"wallTime":18446744073709551616})", R"({"impact":18446744073709551616})",
        R"({"small":2147483648})", R"({"small":-2147483649})", R"({"wallTime":"7"})", R"({"hosts":{}})",
        R"({"layers":[]})", R"({"calls":[{"count":1.5}]})", R"({"impact":1e400})",
        "{\"id\":\"bad \xC3\x28 utf8\",\"note\":\"ctl \x1b[31m\"}", "{\"layers\":{\"k\xff\":1}}",
        R"({"id":"\ud83d\ude00 \u0007"})", R"({"id":"\ud800"})",
        R"({"id":"a"} trailing)", R"({"id":)", "", "  ", "[]", "null", R"({"calls":[[]]})",
        "{\"extra\":" + std::string(1200, '[') + std::string(1200, ']') + "}",
        // Unknown members holding containers are stepped over; what follows is still read.
        R"({"skip":[{"a":[1,{"b":[]}]},[],{}],"calls":[{"x":{"y":[2]},"name":"f"},{"count":3}],"id":"after"})",
        " { \"id\" : \"a\" ,\n\t\"hosts\" : [ \"x\" , \"y\" ] , \"layers\" : { } } \r\n",
        R"({"i\u0064":"escaped name","note":"q\"b\\s\/n\nt\tu\u00e9\u0000"})", R"({"la\u0000yers":{"\u0007":1}})",
        "\xEF\xBB\xBF{\"id\":\"after a byte order mark\"}", R"({"impact":1e-400})", R"({"wallTime":1e-400})",
        R"({"impact":-1.5E+3,"small":-0})", R"({"wallTime":01})", R"({"wallTime":-})", R"({"wallTime":1.})",
        R"({"wallTime":1e})", R"({"flag":tru})", R"({"hosts":["x",]})", R"({"id" "x"})", R"({"id":"a",})",
        "{\"id\":\"raw \x01 control\"}", R"({"id":"\ude00"})", R"({"id":"\ud800\u0041"})", R"({"id":"\x"})",
        "{\"wallTime\":" + std::string(400, '9') + "}", R"({"impact":123456789012345678901234567890})",
    };
    for (const std::string& text : documents) {
        Sample direct;
        Status directStatus = wire::decodeInto(text, direct);
        Sample viaTree;
        Result<wire::Json> tree = wire::parse(text);
        Status treeStatus = tree ? wire::fromJson(*tree, viaTree) : Status(tree.error());
        ASSERT_EQ(directStatus.ok(), treeStatus.ok()) << text.substr(0, 80);
        if (directStatus.ok()) {
            EXPECT_EQ(wire::encode(direct), wire::encode(viaTree)) << text.substr(0, 80);
        } else {
            EXPECT_EQ(directStatus.errorText(), treeStatus.errorText()) << text.substr(0, 80);
        }
    }
}

// Writing straight from the received text gives what decoding and writing
// give: the same text, or the same error.
template <class T>
void expectTranscodingAgrees(const std::string& text) {
    for (const wire::Indent indent : {wire::Indent::None, wire::Indent::TwoBlanks}) {
        for (const wire::Escaping escaping : {wire::Escaping::Plain, wire::Escaping::HtmlSafe}) {
            T decoded{};
            const Status decodedStatus = wire::decodeInto(text, decoded);
            wire::Writer expected(indent, escaping);
            if (decodedStatus.ok()) wire::writeValue(expected, decoded);

            wire::Writer written(indent, escaping);
            bool indexed = false;
            const Status status = wire::decodeDocument(
                text, wire::Strings::Displayable,
                [&](const wire::IndexedNode& root) {
                    indexed = true;
                    return wire::transcode<T>(written, root, nullptr);
                },
                [](const wire::Json&) { return success(); });
            ASSERT_TRUE(indexed) << text;
            ASSERT_EQ(status.ok(), decodedStatus.ok()) << text;
            if (status.ok()) {
                EXPECT_EQ(written.text(), expected.text()) << text;
            } else {
                EXPECT_EQ(status.errorText(), decodedStatus.errorText()) << text;
            }
            // A list written from its text, element by element, the same way.
            if constexpr (wire::IsList<T>::value) {
                if (text.find_first_not_of(' ') == text.find('[') && indent == wire::Indent::None) {
                    wire::Writer fromText(indent, escaping);
                    const Status listed = wire::transcodeListText<typename T::value_type>(fromText, text, nullptr, nullptr);
                    ASSERT_EQ(listed.ok(), decodedStatus.ok()) << text;
                    if (listed.ok()) {
                        EXPECT_EQ(fromText.text(), expected.text()) << text;
                    } else {
                        EXPECT_EQ(listed.errorText(), decodedStatus.errorText()) << text;
                    }
                }
            }
        }
    }
}

TEST(WireCodecTest, TranscodingAgreesWithDecodingAndWriting) {
    const std::string spans[] = {
        R"([{"id":"a","name":"A\\B->run","started_at_us":5,"duration_us":0,"stack":[{"class":"A\\B","function":"f","type":"->","line":3}],
            "annotations":{"b":1,"a":"s","c":true,"d":null,"e":[1,{"y":2,"x":1}],"f":1.5,"g":-0,"h":12345678901234567,"i":-7,"j":1e2}}])",
        R"([{"ID":"a","id":"b"},{"name":"x","name":"y"},{"Name":"case"},{"annotations":{"k":1,"k":2}}])",
        R"([{"name":"q\"b\\s\/n\nt\tu\u00e9\r x","summary":"<a&b>","description":"\u2028 \u0041","category":"caf)" "\xC3\xA9" R"("}])",
        R"([{"name":"a\/b"},{"name":"c\rd"},{"name":"\u0041"},{"name":"x\by"},{"name":"q\"b\\s"},{"name":"n\nt\t"}])",
        "[{\"name\":\"del \x7f\",\"annotations\":{\"\xC3\xA9\":\"\xC3\xBC\",\"t\":\"tab\\tnew\\nline\"}}]",
        R"([{"tick":null,"annotations":null,"events":null,"stack":[],"span_id":"","error_count":null,"memory_start_bytes":0},{}])",
        R"([{"tick":"t","span_id":"s","async":false,"events":[{"name":"e","started_at_us":1}],"bottlenecks":["n+1"],"stack":null}])",
        R"([{"started_at_us":-0,"duration_us":123456789012345678901,"self_time_us":-12,"error_count":9223372036854775807}])",
        R"([{"started_at_us":1.0}])", R"([{"started_at_us":1e3}])", R"([{"id":"a"},{"started_at_us":"7"}])",
        R"([{"stack":[{"line":1.5}]}])", R"([{"stack":[{"class":7}]}])", R"([{"bottlenecks":[1]}])", R"([7])",
        R"( [ { "x" : [1,{"y":2}] , "id" : "a" , "annotations" : { "b" : 2 , "a" : 1 } } , null ] )",
        R"({"id":"a"})", "null", "[]",
        // records written whole from their text: every member of a plain kind
        R"([{"annotations":{"a":"x","b":-123456789012345,"c":true,"d":null},"bottlenecks":["n+1","<io>"],"category":"sql",)"
        R"("description":"","duration_us":0,"error_count":3,"events":[{"category":"c","duration_us":2,"name":"e","started_at_us":1}],)"
        R"("extra":{"s":"]}\"[{","t":[1,{"u":"v"}]},"has_bottleneck":true,"id":"sp-1","memory_start_bytes":-5,)"
        R"("name":"a\\b\"c\nd\te","self_time_us":7,"span_id":"","stack":[{"class":"A\\B","file":"f.php","function":"g",)"
        R"("line":12,"type":"->"},{"file":"","function":"main","line":0}],"started_at_us":10,"summary":"q <&> r","tick":"t1"},)"
        R"({"id":"sp-2","stack":[],"annotations":{},"events":[],"bottlenecks":[]},)"
        R"( { "id" : "sp-3" , "annotations" : { "a" : 1 } , "stack" : [ { "line" : 1 } ] } ,)"
        R"({"id":"sp-4","annotations":{"b":1,"a":2}},{"id":"sp-5","annotations":{"a":1234567890123456}},)"
        R"({"id":"sp-6","annotations":{"a":123456789012345,"a":1}},{"id":"sp-7","async":true,"events":[{"name":"\u0041"}]}])",
    };
    for (const std::string& text : spans) expectTranscodingAgrees<wire::List<backend::TraceSpan>>(text);

    const std::string samples[] = {
        R"({"id":"a","impact":0.5,"small":3,"flag":true,"note":"","owner":"o","limit":null,"hosts":["x","y\\z"],
            "layers":{"b":2,"a":1},"extra":{"z":1,"a":[true]},"calls":[{"name":"f","count":2},{"NAME":"g"}]})",
        R"({"wallTime":7,"WALLTIME":8,"small":2147483648})", R"({"hosts":{}})", R"({"calls":[{"count":1.5}]})",
    };
    for (const std::string& text : samples) expectTranscodingAgrees<Sample>(text);
}

// A few of Sample's fields, kept while a Sample is checked.
struct SampleCalls {
    std::string id;
    wire::List<Call> calls;
};

inline auto wireFields(const SampleCalls*) {
    using namespace wire;
    return std::tuple{field("calls", &SampleCalls::calls), field("id", &SampleCalls::id)};
}

// Checking a node fails where decoding it fails, with the same error, and
// nowhere else; what it keeps is what decoding reads.
template <class T>
void expectCheckingAgrees(const std::string& text) {
    T decoded{};
    const Status decodedStatus = wire::decodeInto(text, decoded);
    bool indexed = false;
    const Status status = wire::decodeDocument(
        text, wire::Strings::Displayable,
        [&](const wire::IndexedNode& root) {
            indexed = true;
            return wire::checkNode<T>(root, nullptr);
        },
        [](const wire::Json&) { return success(); });
    ASSERT_TRUE(indexed) << text;
    ASSERT_EQ(status.ok(), decodedStatus.ok()) << text;
    if (!status.ok()) {
        EXPECT_EQ(status.errorText(), decodedStatus.errorText()) << text;
    }
    if constexpr (std::is_same_v<T, Sample>) {
        SampleCalls kept;
        const Status keeping = wire::decodeDocument(
            text, wire::Strings::Displayable, [&](const wire::IndexedNode& root) { return wire::checkNode<T>(root, kept, nullptr); },
            [](const wire::Json&) { return success(); });
        ASSERT_EQ(keeping.ok(), decodedStatus.ok()) << text;
        if (!keeping.ok()) {
            EXPECT_EQ(keeping.errorText(), decodedStatus.errorText()) << text;
        } else {
            EXPECT_EQ(kept.id, decoded.id) << text;
            EXPECT_EQ(wire::encode(kept.calls), wire::encode(decoded.calls)) << text;
        }
    }
}

TEST(WireCodecTest, CheckingAgreesWithDecoding) {
    const std::string spans[] = {
        R"([{"id":"a","annotations":{"k":[1,{"x":null}],"k":2},"events":[{"name":"e","started_at_us":1}],"stack":[{"class":null,"line":3}]}])",
        R"([{"tick":null,"annotations":null,"events":null,"stack":null,"async":null,"error_count":null},{},null])",
        R"([{"id":7}])", R"([{"tick":7}])", R"([{"annotations":[]}])", R"([{"events":{}}])", R"([{"events":[7]}])",
        R"([{"events":[{"category":false}]}])", R"([{"events":[{"duration_us":1.5}]}])", R"([{"has_bottleneck":1}])",
        R"([{"bottlenecks":["a",2]}])", R"([{"memory_start_bytes":"1"}])", R"([{"async":"yes"}])",
        R"([{"stack":[{"function":"f"},{"type":1}]}])", R"([{"stack":[{"line":18446744073709551615}]}])",
        R"([{"self_time_us":9223372036854775808}])", R"([{"span_id":[]}])", R"([7])", R"({"id":"a"})", "null",
        // the first error in the document's order, nested or not
        R"([{"id":"a"},{"name":1,"stack":[{"line":"x"}]},{"id":2}])", R"([{"stack":[{"line":"x"}],"name":1}])",
        // a name matched case-insensitively is read unless an exact match came first
        R"([{"ID":1}])", R"([{"id":"a","ID":1}])", R"([{"ID":1,"id":"a"}])", R"([{"Stack":[{"Line":"x"}]}])",
    };
    for (const std::string& text : spans) expectCheckingAgrees<wire::List<backend::TraceSpan>>(text);

    const std::string samples[] = {
        R"({"id":"a","impact":1,"small":3,"flag":true,"owner":"o","limit":null,"hosts":["x"],"layers":{"a":1},"extra":[{}]})",
        R"({"small":2147483648})", R"({"impact":"1"})", R"({"layers":{"a":1,"b":"2"}})", R"({"layers":{"a":1.5}})",
        R"({"owner":1})", R"({"calls":[{"count":1.5}]})", R"({"hosts":{}})", R"({"flag":null,"note":null})",
        R"({"ID":"x","calls":[{"name":"f"}],"id":"y","Id":"z","CALLS":[{"count":2}]})", R"({"id":"a","hosts":7})", "null",
    };
    for (const std::string& text : samples) expectCheckingAgrees<Sample>(text);

    // A skipped member is not read for errors either.
    wire::SkipMemberWhileDecoding skip({"hosts"});
    expectCheckingAgrees<Sample>(R"({"hosts":7,"id":"a"})");
}

// A body decoded as it is given back reads as one that is kept: a large
// list's pages go while what follows it and what is nested in it is still read.
TEST(WireCodecTest, ABodyGivenBackWhileReadDecodesAsOneKept) {
    std::string calls = "[";
    for (int i = 0; i < 4000; ++i)
        calls += (i ? "," : "") + std::string(R"({"args":[[)") + std::to_string(i) + R"(]],"name":"call )" +
                 std::to_string(i) + R"(\\x","count":)" + std::to_string(i) + "}";
    calls += "]";
    const std::string text =
        R"({"note":")" + std::string(10000, 'n') + R"(","hosts":["h"],"calls":)" + calls + R"(,"extra":{"b":[1,[2]],"a":"x"},"id":"after the list","layers":{"sql":4}})";
    ASSERT_GT(text.size(), 200u * 1024);

    Sample kept;
    ASSERT_TRUE(wire::decodeInto(text, kept).ok());
    Sample givenBack;
    ASSERT_TRUE(wire::decodeBodyInto(std::string(text), givenBack).ok());
    EXPECT_EQ(givenBack.id, "after the list");
    EXPECT_EQ(wire::encode(givenBack), wire::encode(kept));

    // A list written straight from the text as it is given back.
    std::string copy = calls;
    wire::Writer written;
    const Status status = wire::decodeDocumentGivingBack(
        copy, wire::Strings::Displayable,
        [&](const wire::IndexedNode& root) { return wire::transcode<wire::List<Call>>(written, root, nullptr); },
        [](const wire::Json&) { return success(); });
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(written.text(), wire::encode(kept.calls));
}

// What a skipped member's text is known as: only where decoding met one
// member, named exactly, in text it indexed.
TEST(WireCodecTest, ASkippedMemberIsKnownByItsTextOnlyWhenPlain) {
    struct Case {
        std::string text;
        std::optional<std::string> skipped;
    };
    const Case cases[] = {
        {R"({"id":"a","calls":[{"name":"f"}] ,"hosts":[]})", R"([{"name":"f"}])"},
        {R"({"calls":{"x":1}})", R"({"x":1})"},
        {R"({"id":"a"})", std::nullopt},                          // not there
        {R"({"calls":[1],"calls":[2]})", std::nullopt},           // twice
        {R"({"CALLS":[1]})", std::nullopt},                       // matched case-insensitively
        {R"({"calls":[1],"big":1e999})", std::nullopt},           // read from the parsed tree
    };
    for (const Case& c : cases) {
        wire::SkipMemberWhileDecoding skip({"calls"});
        Sample sample;
        (void)wire::decodeInto(c.text, sample);
        const std::optional<std::string_view> text = skip.skippedText();
        EXPECT_EQ(text.has_value(), c.skipped.has_value()) << c.text;
        if (text && c.skipped) {
            EXPECT_EQ(*text, *c.skipped) << c.text;
        }
    }
}

TEST(WireCodecTest, ASkippedMemberIsLeftUnreadOnlyAtItsPath) {
    struct Case {
        std::vector<std::string_view> path;
        size_t calls;
        std::string id;
    };
    const std::string text = R"({"id":"a","calls":[{"name":"f","count":1}],"extra":{"calls":[1]}})";
    const Case cases[] = {
        {{"calls"}, 0, "a"},         // the top-level list is not built
        {{"id"}, 1, ""},             // nor is a string
        {{"extra", "calls"}, 1, "a"},  // no such field path: everything is read
        {{"calls", "name"}, 1, "a"},   // list levels add nothing to a path, but names do
    };
    for (const Case& c : cases) {
        Sample sample;
        {
            wire::SkipMemberWhileDecoding skip(c.path);
            ASSERT_TRUE(wire::decodeInto(text, sample).ok());
        }
        EXPECT_EQ(sample.calls.size(), c.calls) << c.path.back();
        EXPECT_EQ(sample.id, c.id) << c.path.back();
    }
    Sample after = decodeSample(text);  // the guard is gone with its scope
    EXPECT_EQ(after.calls.size(), 1u);
}

}  // namespace
}  // namespace quillmar
