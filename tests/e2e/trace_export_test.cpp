// `trace export`: the trace in Perfetto's, speedscope's, flame-graph and
// OpenTelemetry formats, read by tools no one here wrote (the speedscope app
// in headless Chromium, OpenTelemetry JS's protobuf types; see tests/export/,
// installed by scripts/install-deps.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>

#include "json_checks.h"
#include "mcp_session.h"
#include "trace_data.h"
#include "trace_fixture.h"

using namespace trace_fixture;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

using Words = std::vector<std::string>;

const std::string kCheckoutId = quillmar::sandbox::kCheckoutTraceId;

// The sandbox's checkout trace: a controller span holding twelve queries, a
// payment call with four events, a cache read, an insert and an email.
json checkoutBody(const std::string& base) {
    return quillmar::sandbox::traceDetailsJson(*quillmar::sandbox::findSampleTrace(kCheckoutId), base, "acme/shop", 50,
                                               50);
}

struct CheckoutSetup : TraceSetup {
    CheckoutSetup() { serveTrace(backend, checkoutBody(backend.base()), "/apps/api/acme/shop/cli-traces/" + kCheckoutId); }
    json spans() const { return checkoutBody(backend.base())["trace"]["spans"]; }
};

json parsed(const e2e::RunResult& result) {
    EXPECT_EQ(result.status, 0) << result.err;
    return json::parse(result.out, nullptr, false);
}

std::string base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 2]);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// The rules of Chrome trace-event JSON that Perfetto and chrome://tracing
// rely on: well-formed events, and complete events of one thread nesting.
void expectChromeTraceRules(const json& document) {
    ASSERT_TRUE(document["traceEvents"].is_array());
    std::map<std::pair<int, int>, std::vector<std::pair<int64_t, int64_t>>> slices;
    for (const auto& event : document["traceEvents"]) {
        ASSERT_TRUE(event["name"].is_string() && event["ph"].is_string() && event["pid"].is_number_integer() &&
                    event["tid"].is_number_integer() && event["args"].is_object())
            << event.dump();
        const std::string phase = event["ph"];
        ASSERT_TRUE(phase == "X" || phase == "i" || phase == "M") << event.dump();
        if (phase == "M") continue;
        ASSERT_TRUE(event["cat"].is_string() && event["ts"].is_number_integer()) << event.dump();
        if (phase == "i") {
            EXPECT_EQ(event["s"], "t");
            continue;
        }
        ASSERT_TRUE(event["dur"].is_number_integer() && event["dur"] >= 0) << event.dump();
        int64_t ts = event["ts"];
        slices[{event["pid"], event["tid"]}].emplace_back(ts, ts + event["dur"].get<int64_t>());
    }
    for (auto& [thread, list] : slices) {
        std::sort(list.begin(), list.end(), [](auto a, auto b) { return a.first != b.first ? a.first < b.first : a.second > b.second; });
        std::vector<int64_t> openEnds;
        for (auto [start, end] : list) {
            while (!openEnds.empty() && openEnds.back() <= start && openEnds.back() < end) openEnds.pop_back();
            EXPECT_TRUE(openEnds.empty() || end <= openEnds.back())
                << "thread " << thread.second << ": [" << start << ", " << end << ") overlaps a slice ending at "
                << openEnds.back();
            openEnds.push_back(end);
        }
    }
}

}  // namespace

// Every format reads the trace as `trace show` does: one download, then the cache.
TEST(TraceExport, EveryFormatReadsTheTraceThroughTheCacheOfTraceShow) {
    TraceSetup s;
    serveTrace(s.backend, traceBody());
    ASSERT_EQ(s.env.run({"trace", "show", "abc123"}).status, 0);

    const json perfetto = parsed(s.env.run({"trace", "export", "abc123"}));
    EXPECT_EQ(perfetto["otherData"]["trace_id"], "abc123");
    // A span's annotations, stack and details are its args.
    for (const auto& event : perfetto["traceEvents"]) {
        if (event["name"] != "SELECT product") continue;
        const json& args = event["args"];
        EXPECT_EQ(args["annotations"]["rows"], 12);
        EXPECT_EQ(args["annotations"]["params"], json::parse(R"([1,"<a>"])"));
        EXPECT_EQ(args["stack"], json::parse(R"(["Foo::bar:12","baz src/a.php"])"));
        EXPECT_EQ(args["error_count"], 1);
        EXPECT_EQ(args["linked_span_id"], "sp-0");
        EXPECT_EQ(event["cat"], "sql");
    }
    const json speedscope = parsed(s.env.run({"trace", "export", "--format", "speedscope", "abc123"}));
    EXPECT_EQ(speedscope["$schema"], "https://www.speedscope.app/file-format-schema.json");
    const json otlp = parsed(s.env.run({"trace", "export", "--format=otlp", "abc123"}));
    EXPECT_EQ(otlp["resourceSpans"][0]["scopeSpans"][0]["spans"].size(), 3u);

    // sp-1's stack, outermost frame first (a type without a class is dropped),
    // then the span, weighed by its self time; sp 2 has no self time.
    auto folded = s.env.run({"trace", "export", "--format", "folded", "abc123"});
    EXPECT_EQ(folded.status, 0);
    EXPECT_EQ(folded.out, "baz;Foo::bar;SELECT product 20000\n");
    EXPECT_EQ(s.traceRequests(), 1u);

    // --json is the same document; --jq reads it.
    EXPECT_EQ(e2e::jsonOutput(s.env.run({"trace", "export", "abc123", "--format", "speedscope", "--json"})),
              ordered_json::parse(s.env.run({"trace", "export", "--format", "speedscope", "abc123"}).out));
    auto names = s.env.run({"trace", "export", "abc123", "--jq", ".traceEvents[] | select(.ph == \"X\") | .name"});
    EXPECT_EQ(names.out, "GET /products\nplain\nSELECT product\nfetch\n");
    e2e::expectJsonError(s.env.run({"trace", "export", "abc123", "--format", "folded", "--json"}), 1,
                         "Folded stacks are text: --json and --jq take --format perfetto, speedscope or otlp.");
}

TEST(TraceExport, ChromeTraceEventsAreWellFormedAndNestPerThread) {
    TraceSetup s;
    json body = traceBody();
    auto span = [](std::string id, int64_t start, int64_t duration) {
        return json{{"id", id}, {"name", "span " + id}, {"category", "php"}, {"started_at_us", start},
                    {"duration_us", duration}, {"self_time_us", duration}};
    };
    // b nests in a; c overlaps b without either holding the other; d is an
    // instant at the end of a; e starts when c ends.
    body["trace"]["spans"] = {span("a", 0, 100), span("b", 10, 40), span("c", 40, 40), span("d", 100, 0),
                              span("e", 80, 10)};
    body["trace"]["spans"][1]["events"] = {{{"name", "mark"}, {"category", "app"}, {"started_at_us", 20}, {"duration_us", 0}},
                                           {{"name", "wait"}, {"category", "app"}, {"started_at_us", 30}, {"duration_us", 15}}};
    serveTrace(s.backend, body);
    const json document = parsed(s.env.run({"trace", "export", "abc123", "--format", "perfetto"}));
    expectChromeTraceRules(document);

    std::map<std::string, json> byName;
    for (const auto& event : document["traceEvents"])
        if (event["ph"] != "M") byName[event["name"]] = event;
    EXPECT_EQ(byName["GET /products"]["dur"], 120000) << "the trace spans its wall time";
    EXPECT_EQ(byName["span a"]["tid"], 1);
    EXPECT_EQ(byName["span b"]["tid"], 1);
    EXPECT_EQ(byName["span c"]["tid"], 2) << "an overlapping span goes to a thread of its own";
    EXPECT_EQ(byName["span e"]["tid"], 1) << "inside a, after b";
    EXPECT_EQ(byName["span d"]["tid"], 1);
    EXPECT_EQ(byName["mark"]["ph"], "i");
    EXPECT_EQ(byName["wait"]["ph"], "X");
    EXPECT_EQ(byName["wait"]["args"]["span_id"], "b");

}

// speedscope's own app, opened in headless Chromium the way its command-line
// tool opens a file, renders the profile: its name, and in the sandwich view
// one row per frame of the timeline. The screenshot is kept as an artefact.
TEST(TraceExport, SpeedscopeAppRendersTheExportedProfile) {
    CheckoutSetup s;
    const std::string file = s.env.root + "/checkout.speedscope.json";
    auto exported = s.env.run({"trace", "export", "--format", "speedscope", kCheckoutId, "-o", file});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "Wrote trace " + kCheckoutId + " as speedscope to " + file + ".\n");
    const json profile = json::parse(s.env.readFile(file));

    // Frames of the timeline: the trace, the spans by title, the payment's
    // events. The spans nest, so one timeline holds them all; the sampled
    // profile of their call stacks follows.
    std::set<int> timelineFrames;
    for (const auto& event : profile["profiles"][0]["events"]) timelineFrames.insert(event["frame"].get<int>());
    EXPECT_EQ(timelineFrames.size(), 11u);
    ASSERT_EQ(profile["profiles"].size(), 2u);
    EXPECT_EQ(profile["profiles"][1]["type"], "sampled");

    const std::string app = e2e::sourceDir() + "/tests/export/node_modules/speedscope/dist/release/index.html";
    ASSERT_TRUE(std::filesystem::exists(app)) << "speedscope is missing: run scripts/install-deps.sh";
    // Opens the sandwich view, notes its rows once they are drawn, and goes
    // back to the timeline for the screenshot.
    const std::string script =
        "speedscope.loadFileFromBase64('checkout.speedscope.json', '" + base64(s.env.readFile(file)) + "');\n"
        "function tab(name) { return [...document.querySelectorAll('div')].find(d => d.childElementCount <= 1 && "
        "d.textContent.trim().endsWith(name) && d.textContent.length < 20); }\n"
        "function note(tries) {\n"
        "  const rows = [...document.querySelectorAll('tr')].filter(r => r.querySelectorAll('td').length === 3 && !r.title);\n"
        "  if (rows.length === 0 && tries > 0) return setTimeout(() => note(tries - 1), 100);\n"
        "  document.body.setAttribute('data-sandwich', JSON.stringify(rows.map(r => r.cells[2].textContent)));\n"
        "  tab('Time Order').click();\n"
        "}\n"
        "function start(tries) {\n"
        "  const sandwich = tab('Sandwich');\n"
        "  if (!sandwich || !document.title.includes('trace')) return tries > 0 && setTimeout(() => start(tries - 1), 100);\n"
        "  sandwich.click();\n"
        "  setTimeout(() => note(50), 100);\n"
        "}\n"
        "setTimeout(() => start(50), 100);\n";
    const std::string scriptFile = s.env.root + "/profile.js";
    s.env.writeFile(scriptFile, script);

    const std::filesystem::path artefacts = std::filesystem::current_path() / "test-artefacts";
    std::filesystem::create_directories(artefacts);
    const std::string screenshot = (artefacts / "trace-export-speedscope.png").string();
    std::filesystem::remove(screenshot);
    auto chromium = s.env.runProgramIn(
        s.env.root, {"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars", "--no-first-run",
                     "--user-data-dir=" + s.env.root + "/chromium", "--window-size=1280,720",
                     "--virtual-time-budget=15000", "--screenshot=" + screenshot, "--dump-dom",
                     "file://" + app + "#localProfilePath=" + scriptFile});
    ASSERT_EQ(chromium.status, 0) << "headless Chromium failed (scripts/install-deps.sh installs it):\n" << chromium.err;

    const std::string expectedTitle = "<title>App\\Controller\\CheckoutController::submit (trace " + kCheckoutId + ") - speedscope</title>";
    EXPECT_NE(chromium.out.find(expectedTitle), std::string::npos) << chromium.out.substr(0, 2000);
    const std::string marker = "data-sandwich=\"";
    const auto at = chromium.out.find(marker);
    ASSERT_NE(at, std::string::npos) << "the sandwich view did not render";
    std::string rows = chromium.out.substr(at + marker.size(), chromium.out.find('"', at + marker.size()) - at - marker.size());
    for (auto quote = rows.find("&quot;"); quote != std::string::npos; quote = rows.find("&quot;")) rows.replace(quote, 6, "\"");
    for (auto amp = rows.find("&amp;"); amp != std::string::npos; amp = rows.find("&amp;", amp + 1)) rows.replace(amp, 5, "&");
    const json rendered = json::parse(rows, nullptr, false);
    ASSERT_TRUE(rendered.is_array()) << rows;
    EXPECT_EQ(rendered.size(), timelineFrames.size());
    std::set<std::string> renderedNames(rendered.begin(), rendered.end());
    for (const char* name : {"SELECT * FROM product WHERE id = ?", "POST https://api.stripe.test/v1/payment_intents",
                             "Send order confirmation", "tls"})
        EXPECT_TRUE(renderedNames.count(name)) << name;
    EXPECT_GT(std::filesystem::file_size(screenshot), 10000u);
}

// The OTLP document read by OpenTelemetry JS's types generated from the
// .proto files, encoded to protobuf and decoded again, span by span.
TEST(TraceExport, OtlpRequestDecodesWithOpenTelemetryProtobufTypes) {
    CheckoutSetup s;
    const std::string file = s.env.root + "/checkout.otlp.json";
    ASSERT_EQ(s.env.run({"trace", "export", "--format", "otlp", "--start-time", "2026-05-01T12:00:00.5Z", kCheckoutId,
                         "-o", file})
                  .status,
              0);
    auto node = s.env.runProgramIn(s.env.workDir, {"node", e2e::sourceDir() + "/tests/export/otlp_decode.mjs", file});
    ASSERT_EQ(node.status, 0) << node.err;
    const json report = json::parse(node.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << node.out;
    EXPECT_TRUE(report["problem"].is_null()) << report["problem"];
    EXPECT_EQ(report["differences"], json::array()) << "members lost on the way through the protobuf types";

    const json otlp = json::parse(s.env.readFile(file));
    const json& resource = otlp["resourceSpans"][0]["resource"]["attributes"];
    EXPECT_EQ(resource, json::parse(R"([{"key":"service.name","value":{"stringValue":"shop"}},
        {"key":"service.namespace","value":{"stringValue":"acme"}},
        {"key":"quillmar.time_anchor","value":{"stringValue":"given"}}])"));

    const json spans = s.spans();
    const json& decoded = report["spans"];
    ASSERT_EQ(decoded.size(), spans.size() + 1);
    std::map<std::string, json> byOwnId;
    std::set<std::string> ids;
    for (const auto& span : decoded) {
        ids.insert(span["spanId"].get<std::string>());
        byOwnId[span["attributes"].value("quillmar.span.id", "(root)")] = span;
        EXPECT_EQ(span["traceId"], decoded[0]["traceId"]);
        EXPECT_EQ(span["traceId"].get<std::string>().size(), 32u);
        EXPECT_EQ(span["service"], "shop");
    }
    EXPECT_EQ(ids.size(), decoded.size()) << "span IDs are distinct";
    const json& root = byOwnId["(root)"];
    EXPECT_EQ(root["name"], "App\\Controller\\CheckoutController::submit");
    EXPECT_EQ(root["parentSpanId"], "");
    EXPECT_EQ(root["start"], "1777636800500000000");
    EXPECT_EQ(root["end"], "1777636801342000000") << "the wall time, 842 ms";

    const int64_t anchorNs = 1777636800500000000;
    for (const auto& span : spans) {
        const std::string id = span["id"];
        const json& out = byOwnId[id];
        ASSERT_TRUE(out.is_object()) << id;
        const std::string title = span["name"] == "" ? span["summary"] : span["name"];
        EXPECT_EQ(out["name"], title) << id;
        const int64_t start = span["started_at_us"];
        EXPECT_EQ(out["start"], std::to_string(anchorNs + start * 1000)) << id;
        EXPECT_EQ(out["end"], std::to_string(anchorNs + (start + span["duration_us"].get<int64_t>()) * 1000)) << id;
        const std::string parent = id == "sp-controller" ? "(root)" : "sp-controller";
        EXPECT_EQ(out["parentSpanId"], byOwnId[parent]["spanId"]) << id;
        EXPECT_EQ(out["attributes"]["quillmar.span.category"], span["category"]) << id;
        EXPECT_EQ(out["events"].size(), span["events"].size()) << id;
        EXPECT_TRUE(out["status"].is_null()) << id;
    }
    const json& controller = byOwnId["sp-controller"]["attributes"];
    EXPECT_EQ(controller["cart.items"], "int:12");
    EXPECT_EQ(controller["http.method"], "POST");
    EXPECT_EQ(controller["quillmar.span.memory_start_bytes"], "int:4194304");
    EXPECT_NE(controller["code.stacktrace"].get<std::string>().find("Symfony\\Component\\HttpKernel\\HttpKernel->handleRaw"), std::string::npos);
    EXPECT_EQ(byOwnId["sp-sql-01"]["attributes"]["db.statement.params"], json::parse(R"(["int:1042"])"));
    EXPECT_EQ(byOwnId["sp-http-payment"]["attributes"]["http.retry"], false);
    EXPECT_EQ(byOwnId["sp-http-payment"]["events"][2]["name"], "tls");
    EXPECT_EQ(byOwnId["sp-http-payment"]["events"][2]["time"], std::to_string(anchorNs + 357200 * 1000LL));
    EXPECT_EQ(byOwnId["sp-email"]["links"], json::array({byOwnId["sp-controller"]["spanId"]}));
}

// The anchor of the absolute times: the run history's recorded time for a
// trace `run` profiled, else --start-time, else the time of the export.
TEST(TraceExport, OtlpTimesStartWhenTheTraceWasRecordedElseAsGivenElseAtExport) {
    TraceSetup s;
    serveTrace(s.backend, traceBody());
    auto exportWith = [&](Words extra) {
        Words words = {"trace", "export", "--format", "otlp", "abc123"};
        words.insert(words.end(), extra.begin(), extra.end());
        const json document = parsed(s.env.run(words));
        const json& attributes = document["resourceSpans"][0]["resource"]["attributes"];
        return std::pair{attributes[2]["value"]["stringValue"].get<std::string>(),
                         document["resourceSpans"][0]["scopeSpans"][0]["spans"][0]["startTimeUnixNano"].get<std::string>()};
    };
    const auto before = std::chrono::system_clock::now();
    auto [exportAnchor, exportStart] = exportWith({});
    EXPECT_EQ(exportAnchor, "export");
    const int64_t startNs = std::stoll(exportStart);
    EXPECT_GE(startNs, std::chrono::duration_cast<std::chrono::nanoseconds>(before.time_since_epoch()).count() - 1000);
    EXPECT_LE(startNs, std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count());

    EXPECT_EQ(exportWith({"--start-time", "2026-05-01T14:00:00+02:00"}),
              std::pair(std::string("given"), std::string("1777636800000000000")));

    // A trace `run` profiled: the history's time wins over a given one.
    s.env.writeFile(s.env.settingsDir + "/run-history.json",
                    R"({"acme/shop":[{"id":"other","recordedAt":"2020-01-01T00:00:00.000000Z"},)"
                    R"({"id":"abc123","wallTime":120,"recordedAt":"2026-05-01T12:00:00.250000Z"}]})");
    EXPECT_EQ(exportWith({"--start-time", "2026-05-01T14:00:00+02:00"}),
              std::pair(std::string("recorded"), std::string("1777636800250000000")));
}

// --otlp-endpoint posts the same document to an OTLP/HTTP receiver on
// loopback: its /v1/traces, JSON, with the given headers and never the token.
TEST(TraceExport, OtlpEndpointPostsTheRequestToACollector) {
    TraceSetup s;
    serveTrace(s.backend, traceBody());
    e2e::FakeBackend collector;
    collector.onJSON("POST", "/v1/traces", 200, R"({"partialSuccess":{}})");
    const std::string file = s.env.root + "/sent.json";
    auto sent = s.env.run({"trace", "export", "--format", "otlp", "--start-time", "2026-05-01T12:00:00Z", "abc123",
                           "--otlp-endpoint", collector.base() + "/", "--otlp-header", "x-api-key=key 1",
                           "--otlp-header", "X-Scope-OrgID=acme", "-o", file});
    ASSERT_EQ(sent.status, 0) << sent.err;
    EXPECT_EQ(sent.out, "Wrote trace abc123 as otlp to " + file + ".\nSent 3 spans of trace abc123 to " + collector.base() +
                            "/v1/traces (status 200).\n");
    auto posts = collector.requestsTo("/v1/traces");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].headers["content-type"], "application/json");
    EXPECT_EQ(posts[0].headers["x-api-key"], "key 1");
    EXPECT_EQ(posts[0].headers["x-scope-orgid"], "acme");
    EXPECT_EQ(posts[0].headers.count("authorization"), 0u);
    EXPECT_EQ(posts[0].body, s.env.readFile(file));
    EXPECT_EQ(collector.requests().size(), 1u);

    // A collector's partial rejection is told; --json says where the document went.
    e2e::FakeBackend partial;
    partial.onJSON("POST", "/otlp/v1/traces", 200, R"({"partialSuccess":{"rejectedSpans":"2","errorMessage":"too old"}})");
    auto told = s.env.run({"trace", "export", "--format", "otlp", "abc123", "--otlp-endpoint", partial.base() + "/otlp"});
    EXPECT_EQ(told.out, "Sent 3 spans of trace abc123 to " + partial.base() +
                            "/otlp/v1/traces (status 200).\nThe collector rejected 2 of them: too old\n");
    const ordered_json receipt = e2e::jsonOutput(s.env.run(
        {"trace", "export", "--format", "otlp", "abc123", "--otlp-endpoint", partial.base() + "/otlp/v1/traces", "--json"}));
    EXPECT_EQ(receipt, ordered_json::parse(R"({"traceId":"abc123","format":"otlp","collector":{"url":")" + partial.base() +
                                           R"(/otlp/v1/traces","status":200,"spans":3,"rejectedSpans":2}})"));
    e2e::FakeBackend down;
    down.onJSON("POST", "/v1/traces", 503, "{}");
    auto refused = s.env.run({"trace", "export", "--format", "otlp", "abc123", "--otlp-endpoint", down.base()});
    EXPECT_EQ(refused.status, 10);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, errorLine("The OTLP collector at " + down.base() + "/v1/traces answered with status code 503"));
}

TEST(TraceExport, RefusesBadFlagsBeforeReadingAnything) {
    e2e::TestEnv env;  // no settings: a refusal comes first
    const std::vector<std::pair<Words, std::string>> cases = {
        {{"--format", "svg"}, "--format must be one of perfetto, speedscope, folded, or otlp"},
        {{"--format", "otlp", "--start-time", "yesterday"},
         "--start-time must be an RFC 3339 time such as 2026-05-01T12:00:00Z, not \"yesterday\"."},
        {{"--otlp-endpoint", "http://127.0.0.1:4318"}, "--otlp-endpoint sends the otlp format: add --format otlp."},
        {{"--format", "otlp", "--otlp-endpoint", "ftp://collector"},
         "--otlp-endpoint: invalid endpoint \"ftp://collector\": the scheme must be https or http"},
        {{"--format", "otlp", "--otlp-endpoint", "http://user:secret@collector"},
         "--otlp-endpoint: invalid endpoint \"http://***@collector\": must not contain credentials"},
        {{"--format", "otlp", "--otlp-endpoint", "http://c", "--otlp-header", "novalue"},
         "--otlp-header takes KEY=VALUE, such as --otlp-header 'x-api-key=...'."},
        {{"--format", "otlp", "--otlp-endpoint", "http://c", "--otlp-header", "bad key=1"},
         "--otlp-header: \"bad key\" is not a header name."},
        {{"--otlp-header", "a=b"}, "--otlp-header goes with --otlp-endpoint."},
    };
    for (const auto& [flags, message] : cases) {
        Words words = {"trace", "export", "abc123"};
        words.insert(words.end(), flags.begin(), flags.end());
        auto result = env.run(words);
        EXPECT_EQ(result.status, 1) << message;
        EXPECT_EQ(result.out, "") << message;
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    }
}

TEST(TraceExport, MissingTracesAndUnwritableFilesFailWithTheirStatus) {
    TraceSetup s;
    auto missing = s.env.run({"trace", "export", "nope"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, errorLine("Trace \"nope\" was not found for project \"acme/shop\"."));

    serveTrace(s.backend, traceBody());
    auto unwritable = s.env.run({"trace", "export", "abc123", "-o", s.env.root + "/no/such/dir/t.json"});
    EXPECT_EQ(unwritable.status, 3);
    EXPECT_NE(unwritable.err.find("Could not write " + s.env.root + "/no/such/dir/t.json"), std::string::npos);
}

// The tool returns the document of the JSON formats; it neither writes files
// nor sends anything, so it has no such properties.
TEST(TraceExport, McpToolReturnsTheDocumentAndOffersNoFileOrCollector) {
    TraceSetup s;
    serveTrace(s.backend, traceBody());
    const std::string input =
        mcp_session::requestLine(1, "tools/list") +
        mcp_session::callLine(2, "trace_export", {{"trace_id", "abc123"}, {"format", "speedscope"}}) +
        mcp_session::callLine(3, "trace_export", {{"trace_id", "abc123"}, {"format", "folded"}}) +
        mcp_session::callLine(4, "trace_export", {{"trace_id", "abc123"}, {"output", "/tmp/x.json"}});
    auto session = mcp_session::serve(s.env, input);
    ordered_json schema;
    const ordered_json tools = session.result(1)["tools"];
    for (const auto& tool : tools)
        if (tool["name"] == "trace_export") schema = tool["inputSchema"];
    std::vector<std::string> properties;
    for (const auto& [name, value] : schema["properties"].items()) properties.push_back(name);
    EXPECT_EQ(properties, (std::vector<std::string>{"trace_id", "format", "start-time"}));
    EXPECT_EQ(schema["properties"]["format"]["enum"], ordered_json::parse(R"(["perfetto","speedscope","otlp"])"));
    EXPECT_EQ(schema["required"], ordered_json::parse(R"(["trace_id"])"));

    EXPECT_EQ(session.result(2)["isError"], false);
    EXPECT_EQ(session.result(2)["structuredContent"],
              e2e::jsonOutput(s.env.run({"trace", "export", "abc123", "--format", "speedscope", "--json"})));
    EXPECT_EQ(session.result(3)["isError"], true);
    EXPECT_EQ(session.result(4)["content"][0]["text"], "Unknown argument \"output\".");
    EXPECT_EQ(s.traceRequests(), 1u);
}
