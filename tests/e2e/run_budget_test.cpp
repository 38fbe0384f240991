// `quillmar run` as a CI gate: --budget, the budgets of .quillmar.json,
// --repeat and --wait, through the real binary against the fake backend.
// Every profiled run waits at least one second for its first poll, so the
// cases share runs where they can.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <memory>

#include "expected_output.h"
#include "harness.h"
#include "run_fixture.h"
#include "trace_fixture.h"

using namespace run_fixture;
using e2e::errorLine;

namespace {

// Prefix of a passing budget line: two spaces, a check mark wrapped in terminal color escape
// codes, two spaces. Expected outputs are built by joining it with the metric text, such as "wall:
// 120 ms (limit 300 ms)".
const std::string kPass = "  \x1b[32m\u2713\x1b[0m  ";
// Prefix of a failing budget line, shaped like kPass but with a cross mark in another color, so a
// test can tell a met budget from an exceeded one in the same listing.
const std::string kFail = "  \x1b[31m\u2717\x1b[0m  ";

using e2e::endsWith;

// Builds "run FLAGS curl -s URL". For example, {"--budget", "wall=1s"} becomes {"run", "--budget",
// "wall=1s", "curl", "-s", page URL}. The flags come in by value, so putting "run" in front leaves
// the caller's list alone. curl is given by its bare name: the tests below show that typed with
// its path it gets no hand-off headers, and then no trace arrives.
std::vector<std::string> runArgs(std::vector<std::string> flags, const RunSetup& s) {
    flags.insert(flags.begin(), "run");
    for (const char* word : {"curl", "-s"}) flags.push_back(word);
    flags.push_back(s.pageURL());
    return flags;
}

// The fixture trace: wall 120 ms, layers sql 40, db 5, foo 7, three
// bottlenecks with a largest impact of 0.5.
TEST(RunBudgets, MetBudgetsPassAndAnExceededOneEndsWithStatus13) {
    // One setup serves both runs, because each profiled run waits at least a second before its
    // first poll.
    RunSetup s;
    s.serveProfiling();
    // Both spellings of the flag are used, "--budget X" and "--budget=X". sql=0.04s is 40 ms, the
    // same as the trace's sql layer, so a value equal to its limit passes. http is not a layer of
    // the trace and counts as 0 ms. impact=50% is compared with the trace's largest impact of 0.5.
    auto met = s.env.run(runArgs({"--budget", "wall=300ms", "--budget=sql=0.04s", "--budget", "http=1ms",
                                  "--budget", "bottlenecks=3", "--budget", "impact=50%"},
                                 s));
    // Status 0 means every budget was met and the command itself succeeded.
    EXPECT_EQ(met.status, 0) << met.err;
    // Budget lines come in the order the flags were given. Without -o, the program-output hint
    // still comes last, after the budgets.
    EXPECT_TRUE(endsWith(met.out, "\nBUDGETS\n" + kPass + "wall: 120 ms (limit 300 ms)\n" + kPass +
                                      "sql: 40 ms (limit 40 ms)\n" + kPass + "http: 0 ms (limit 1 ms)\n" + kPass +
                                      "bottlenecks: 3 (limit 3)\n" + kPass + "impact: 50% (limit 50%)\n" +
                                      kProgramOutputHint))
        << met.out;
    // A run that meets its budgets writes nothing to standard error.
    EXPECT_EQ(met.err, "");

    // -o drops the trailing hint. wall is given twice: 0.1s is first replaced by 119 ms.
    // impact=49.5 without % is still read as a percentage.
    auto exceeded = s.env.run(runArgs({"-o", "--budget", "wall=0.1s", "--budget", "sql=100ms", "--budget",
                                       "bottlenecks=2", "--budget", "impact=49.5", "--budget", "wall=119ms"},
                                      s));
    // Status 13 is the one kept for exceeded budgets.
    EXPECT_EQ(exceeded.status, 13);
    // A later budget of the same metric replaces the earlier one, in its place.
    EXPECT_TRUE(endsWith(exceeded.out, "\nBUDGETS\n" + kFail + "wall: 120 ms (limit 119 ms)\n" + kPass +
                                           "sql: 40 ms (limit 100 ms)\n" + kFail + "bottlenecks: 3 (limit 2)\n" +
                                           kFail + "impact: 50% (limit 49.5%)\n"))
        << exceeded.out;
    // The error names only the failed budgets, in listing order and joined by "; ". The passing
    // sql budget is left out.
    EXPECT_EQ(exceeded.err, errorLine("Budgets exceeded: wall 120 ms > 119 ms; bottlenecks 3 > 2; impact 50% > 49.5%"));
}

TEST(RunBudgets, JsonCarriesTheBudgetsAfterTheTraces) {
    RunSetup s;
    s.serveProfiling();
    // cache is not among the fixture's layers, so it is judged at 0 ms and passes, while wall at
    // 120 ms exceeds 100 ms.
    auto r = s.env.run(runArgs({"--format", "json", "--budget", "wall=100ms", "--budget", "cache=5ms"}, s));
    EXPECT_EQ(r.status, 13);
    // The document follows the waiting text on standard output, so parsing starts at the first
    // brace.
    auto start = r.out.find('{');
    ASSERT_NE(start, std::string::npos) << r.out;
    // ordered_json keeps the members in the order written, which the member-order check below
    // relies on.
    auto document = nlohmann::ordered_json::parse(r.out.substr(start));
    std::vector<std::string> members;
    for (const auto& [key, value] : document.items()) members.push_back(key);
    // The budgets and their overall verdict come after the traces, in this order.
    EXPECT_EQ(members, (std::vector<std::string>{"traces", "budgets", "budgetsPassed"}));
    EXPECT_EQ(document["traces"][0]["id"], "tr1");
    // Limits and values are plain numbers in the unit named beside them. wall=100ms becomes limit
    // 100 with unit "ms".
    EXPECT_EQ(document["budgets"], nlohmann::ordered_json::parse(
                                       R"([{"metric":"wall","limit":100,"value":120,"unit":"ms","passed":false},
                                           {"metric":"cache","limit":5,"value":0,"unit":"ms","passed":true}])"));
    EXPECT_EQ(document["budgetsPassed"], false);
    // --format json pretty-prints with a two-space indent, which --json does not.
    EXPECT_EQ(r.out.substr(start, 14), "{\n  \"traces\": ");
    // With a single failure the message uses the singular "Budget exceeded".
    EXPECT_EQ(r.err, errorLine("Budget exceeded: wall 120 ms > 100 ms"));

    // --json: the same document alone on standard output, the failure as JSON after it.
    auto json = s.env.run(runArgs({"--json", "--budget", "wall=100ms", "--budget", "cache=5ms"}, s));
    // --json does not change the exit status: exceeded budgets still give 13.
    EXPECT_EQ(json.status, 13);
    // jsonLine fails the test unless the output is exactly one document plus a line feed, with no
    // escape codes. Equality with the pretty-printed document shows the content is the same.
    EXPECT_EQ(jsonLine(json.out), document);
    // On failure, standard error carries the message and the exit status as a JSON object.
    EXPECT_EQ(jsonLine(json.err), jsonError("Budget exceeded: wall 120 ms > 100 ms", 13));
}

TEST(RunBudgets, BadFlagValuesAreUsageErrorsBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> flags;
        std::string message;
    };
    // Each case breaks one rule: a missing "=", a time without unit, a negative or missing number,
    // a fractional count or a count with a unit, a word as impact, a metric name in the wrong
    // case, --repeat outside 1 to 20, and --wait with a bad form or outside 1s to 60m.
    const std::vector<Case> cases = {
        {{"--budget", "wall"}, "invalid budget \"wall\": expected METRIC=LIMIT, such as wall=300ms"},
        {{"--budget", "wall=300"}, "invalid budget \"wall=300\": a time needs the unit ms or s, such as 300ms or 1.5s"},
        {{"--budget", "sql=-3ms"}, "invalid budget \"sql=-3ms\": a time is a number followed by ms or s, such as 300ms or 1.5s"},
        {{"--budget", "wall=ms"}, "invalid budget \"wall=ms\": a time is a number followed by ms or s, such as 300ms or 1.5s"},
        {{"--budget", "bottlenecks=1.5"}, "invalid budget \"bottlenecks=1.5\": a count is a whole number, such as 2"},
        {{"--budget", "bottlenecks=2ms"}, "invalid budget \"bottlenecks=2ms\": a count is a whole number, such as 2"},
        {{"--budget", "impact=high"}, "invalid budget \"impact=high\": an impact is a percentage, such as 30 or 30%"},
        {{"--budget", "Wall=1s"}, "invalid budget \"Wall=1s\": unknown metric \"Wall\" (known: wall, bottlenecks, impact, al, "
                                  "apcu, cache, ct, db, dns, email, es, fio, gc, http, io, mongo, queue, redis, runq, "
                                  "session, shell, sleep, sql, uio)"},
        {{"--repeat", "0"}, "invalid --repeat 0: profile from 1 to 20 times"},
        {{"--repeat", "21"}, "invalid --repeat 21: profile from 1 to 20 times"},
        {{"--wait", "30"}, "invalid --wait \"30\": expected a duration such as 30s, 2m or 1m30s"},
        {{"--wait", "500ms"}, "invalid --wait \"500ms\": expected a duration such as 30s, 2m or 1m30s"},
        {{"--wait", "0s"}, "invalid --wait \"0s\": at least 1s"},
        {{"--wait", "61m"}, "invalid --wait \"61m\": at most 60m"},
    };
    // No settings at all: a check made after loading them would fail with status 10.
    e2e::TestEnv env;
    // The command to profile is "touch marker". If any bad flag still let the command run, this
    // file would exist, which the final check catches.
    const std::string marker = env.root + "/ran";
    for (const auto& c : cases) {
        // The argument list is built by hand here rather than with runArgs, since this environment
        // has no fixture backend or page URL.
        std::vector<std::string> args{"run"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        for (const std::string& word : {std::string("touch"), marker}) args.push_back(word);
        // Each case is a separate run of the binary against the same settings-less environment.
        auto r = env.run(args);
        // Status 1 marks a usage error. The flag's value labels the failure, for example "0" for
        // the first --repeat case.
        EXPECT_EQ(r.status, 1) << c.flags[1];
        EXPECT_EQ(r.out, "") << c.flags[1];
        // rfind with start 0 tests for a prefix: standard error must begin with the error line,
        // and the usage text follows it.
        EXPECT_EQ(r.err.rfind(e2e::errorLineBeforeUsage(c.message) + "\n", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\nUSAGE\n"), std::string::npos);
    }
    // Checked after the loop, so a single case that ran the command fails this.
    EXPECT_FALSE(std::ifstream(marker).good());
}

TEST(RunBudgets, BudgetsThatCannotBeJudgedEndWithStatus14UnlessTheCommandFailed) {
    RunSetup s;
    s.serveProfiling();
    // --sampling 0 runs the command unprofiled. With a budget to judge, that is status 14 rather
    // than success.
    auto unprofiled = s.env.run(runArgs({"--sampling", "0", "--budget", "wall=1s"}, s));
    EXPECT_EQ(unprofiled.status, 14);
    // Besides the hint, no trace or budget section is printed for an unprofiled run.
    EXPECT_EQ(unprofiled.out, kProgramOutputHint);
    EXPECT_EQ(unprofiled.err, errorLine("Budgets could not be judged: the command ran without profiling."));

    auto json = s.env.run(runArgs({"--json", "--sampling", "0", "--budget", "wall=1s"}, s));
    EXPECT_EQ(json.status, 14);
    // The unprofiled document gives the reason on standard output, compact and on one line.
    EXPECT_EQ(json.out, "{\"profiled\":false,\"reason\":\"--sampling left the command unprofiled\"}\n");
    EXPECT_EQ(jsonLine(json.err), jsonError("Budgets could not be judged: the command ran without profiling.", 14));

    // Typed with its path, curl gets no hand-off headers: no trace ever arrives.
    auto noTrace = s.env.run({"run", "--wait", "1s", "--budget", "wall=1s", "/usr/bin/curl", "-s", s.pageURL()});
    // A trace that never arrives also leaves the budgets unjudged, with status 14.
    EXPECT_EQ(noTrace.status, 14);
    // With --wait 1s there is time for exactly one poll, since the first poll comes after at least
    // a second.
    EXPECT_EQ(s.backend.requestsTo(kTracesPath).size(), 1u);
    // The text output still points at the trace status section.
    EXPECT_NE(noTrace.out.find("\nTRACE STATUS\n"), std::string::npos) << noTrace.out;
    // The message names the wait that was used and suggests a longer one.
    EXPECT_EQ(noTrace.err, errorLine("Budgets could not be judged: no trace arrived within 1s (a longer --wait may help)."));

    // Nothing listens on port 1: curl's own status 7 wins over an exceeded budget.
    *s.pageProfiled = true;
    // pageProfiled was set by hand because curl never reaches the page. The traces route therefore
    // still returns the 120 ms trace, and the 1 ms budget fails.
    auto failed = s.env.run({"run", "--budget", "wall=1ms", "curl", "-s", "http://127.0.0.1:1/"});
    // curl's exit status 7 takes precedence over the budget status 13.
    EXPECT_EQ(failed.status, 7);
    // The failed budget is still listed even though the command's status decides the exit.
    EXPECT_NE(failed.out.find(kFail + "wall: 120 ms (limit 1 ms)\n"), std::string::npos) << failed.out;
}

TEST(RunBudgets, ProjectFileBudgetsApplyByPatternAndFlagsOverrideThem) {
    RunSetup s;
    s.serveProfiling();
    // The project file sits in the working directory the binary runs in.
    const std::string file = s.env.workDir + "/.quillmar.json";
    s.env.writeFile(file, R"({
  "project": "acme/shop",
  "Budgets": {
    "*": ["wall=500ms", "sql=10ms"],
    "http://127.0.0.1:*/page": ["wall=100ms", "impact=60"],
    "https://elsewhere.test/*": ["bottlenecks=0"]
  }
})");
    // wall=500ms from "*" is replaced by the URL pattern's 100 ms. sql=10ms is replaced by this
    // flag's 50 ms. The output keeps the first place of each metric: wall, sql, impact.
    auto r = s.env.run(runArgs({"--budget", "sql=50ms"}, s));
    // 13 comes from wall alone: 120 ms against 100 ms.
    EXPECT_EQ(r.status, 13);
    EXPECT_TRUE(endsWith(r.out, "\nBUDGETS\n" + kFail + "wall: 120 ms (limit 100 ms)\n" + kPass +
                                    "sql: 40 ms (limit 50 ms)\n" + kPass + "impact: 50% (limit 60%)\n" +
                                    kProgramOutputHint))
        << r.out;

    struct Case {
        std::string content;
        std::string message;
    };
    // Explanation appended to errors about the shape of "budgets", but not to errors about a
    // single budget expression.
    const std::string shape =
        "; it maps a name or URL pattern to a list of budget expressions, such as {\"*\": [\"wall=300ms\", "
        "\"sql=100ms\"]}";
    for (const auto& c : std::vector<Case>{
             {R"({"budgets": ["wall=1s"]})", file + ": \"budgets\" must be an object" + shape},
             {R"({"budgets": {"*": "wall=1s"}})", file + ": \"budgets\" of \"*\" must be a list" + shape},
             {R"({"budgets": {"*": [300]}})", file + ": \"budgets\" of \"*\" must list strings" + shape},
             {R"({"budgets": {"*": ["wall=fast"]}})",
              file + ": invalid budget \"wall=fast\": a time needs the unit ms or s, such as 300ms or 1.5s"}}) {
        // Each case overwrites the same project file.
        s.env.writeFile(file, c.content);
        // Even with --sampling 0, a malformed budgets entry is a status-1 error with nothing on
        // standard output.
        auto bad = s.env.run({"run", "--sampling", "0", "curl", "-s", s.pageURL()});
        EXPECT_EQ(bad.status, 1) << c.content;
        EXPECT_EQ(bad.out, "") << c.content;
        // Every message starts with the file's path.
        EXPECT_EQ(bad.err, errorLine(c.message));
    }
}

// A project file that is not JSON has no budgets: the run says so on
// standard error and goes on, unless --require-budgets wants one to judge.
TEST(RunBudgets, ABrokenProjectFileIsNamedAndRequiredBudgetsMustExist) {
    RunSetup s;
    s.serveProfiling();
    const std::string file = s.env.workDir + "/.quillmar.json";
    // The outer object is never closed, so the file fails to parse as JSON.
    s.env.writeFile(file, "{\"project\": \"acme/shop\",\n \"budgets\": {\"*\": [\"wall=1s\"]}\n");
    // Only the beginning is fixed: the parser's details follow "parse error".
    const std::string warning = "Warning: " + file + " is not valid JSON, so no budgets were read from it: parse error";

    // With no budgets read and none required, a broken file only warns. The run still succeeds.
    auto passed = s.env.run({"run", "--sampling", "0", "curl", "-s", s.pageURL()});
    EXPECT_EQ(passed.status, 0) << passed.err;
    // The warning is the whole of standard error.
    EXPECT_TRUE(passed.err.starts_with(warning)) << passed.err;
    // The only line feed is the last character, so the warning takes exactly one line.
    EXPECT_EQ(passed.err.find('\n'), passed.err.size() - 1) << passed.err;

    const std::string none = "Budgets could not be judged: none were given with --budget, and no budget of "
                             ".quillmar.json applies to this command.";
    // --require-budgets turns "nothing to judge" into status 14.
    auto required = s.env.run({"run", "--json", "--require-budgets", "--sampling", "0", "curl", "-s", s.pageURL()});
    EXPECT_EQ(required.status, 14);
    // The unprofiled document is printed even though the run then fails.
    EXPECT_EQ(required.out, "{\"profiled\":false,\"reason\":\"--sampling left the command unprofiled\"}\n");
    EXPECT_TRUE(required.err.starts_with(warning)) << required.err;
    // Standard error holds the warning line first, then the JSON error on the line after it.
    EXPECT_EQ(jsonLine(required.err.substr(required.err.find('\n') + 1)), jsonError(none, 14));

    // A valid file whose only pattern misses the page URL: no budget applies.
    s.env.writeFile(file, R"({"budgets": {"https://elsewhere.test/*": ["wall=1s"]}})");
    auto unmatched = s.env.run({"run", "--require-budgets", "--sampling", "0", "curl", "-s", s.pageURL()});
    EXPECT_EQ(unmatched.status, 14);
    // With a valid file there is no warning, only the error line.
    EXPECT_EQ(unmatched.err, errorLine(none));
}

// A backend whose traces differ per run: each hash request hands out the next
// reference, and the trace of reference N has the Nth wall time and SQL time
// (a SQL time of 0 leaves the layer out).
struct RepeatedRuns {
    // This setup is not given serveProfiling: the constructor installs its own routes.
    RunSetup s;
    // Shared so the handler lambda can hold a copy while the test reads the count. It is atomic
    // because the fake backend calls handlers outside the test's thread.
    std::shared_ptr<std::atomic<int>> hashes = std::make_shared<std::atomic<int>>(0);

    // Entry N-1 of each vector belongs to the Nth hash request. A run beyond the vectors' length
    // makes .at throw inside the handler.
    RepeatedRuns(std::vector<int> wallTimes, std::vector<int> sqlTimes) {
        auto counter = hashes;
        s.backend.on("POST", kHashPath, [counter](const httplib::Request&, httplib::Response& res) {
            // Pre-increment makes the first request get ref-1, the second ref-2, and so on.
            const int n = ++*counter;
            res.set_content(R"({"session":"sess-1","uuid":"ref-)" + std::to_string(n) + "\"}", "application/json");
        });
        s.backend.on("GET", kPageHeaders,
                     [](const httplib::Request&, httplib::Response& res) { res.set_content("page\n", "text/plain"); });
        s.backend.on("POST", kTracesPath, [wallTimes, sqlTimes](const httplib::Request& req, httplib::Response& res) {
            const std::string ref = nlohmann::json::parse(req.body)["ref"];
            // "ref-" is four characters, so substr(4) leaves the number: "ref-3" gives 3, and 3 -
            // 1 is index 2.
            const size_t n = std::stoul(ref.substr(4)) - 1;
            // The trace id follows the reference, "tr-ref-3" for ref-3, so the output shows which
            // run's trace was chosen.
            auto trace = trace_fixture::traceBody("tr-" + ref, false)["trace"];
            trace["wallTime"] = wallTimes.at(n);
            // The fixture's layers are dropped, so sql is the only layer a trace can have.
            trace["layers"] = nlohmann::json::object();
            if (sqlTimes.at(n)) trace["layers"]["sql"] = sqlTimes.at(n);
            trace["markdown"] = "";
            res.set_content(nlohmann::json{{"traces", {trace}}}.dump(), "application/json");
        });
    }
};

// Three runs give wall times 150, 100 and 120 and sql times 50, 30 and 0.
TEST(RunRepeat, JudgesTheMedianOfEachMetricAndShowsTheMedianTraceAndTheSpread) {
    RepeatedRuns runs({150, 100, 120}, {50, 30, 0});
    // Sorted walls 100, 120, 150 give a median of 120, above 110. Sorted sql times 0, 30, 50 give
    // 30, equal to its limit and so passing. The third run's missing sql layer counts as 0.
    auto r = runs.s.env.run(runArgs({"--repeat", "3", "--budget", "wall=110ms", "--budget", "sql=30ms"}, runs.s));
    EXPECT_EQ(r.status, 13) << r.err;
    // One hash request per repetition, so each run has its own reference.
    EXPECT_EQ(*runs.hashes, 3);
    // Each run's waiting line is tagged with its position among the runs.
    for (const char* note : {"(run 1 of 3)", "(run 2 of 3)", "(run 3 of 3)"})
        EXPECT_NE(r.out.find(std::string("[Quillmar] Waiting for summary from backend.. ") + note), std::string::npos)
            << r.out;
    // Only the median trace (wall 120 ms, the third run) is shown.
    EXPECT_NE(r.out.find("tr-ref-3"), std::string::npos) << r.out;
    // The first run's trace, at 150 ms, is not shown.
    EXPECT_EQ(r.out.find("tr-ref-1"), std::string::npos) << r.out;
    // The spread section shows each metric's median with its minimum and maximum. The budget lines
    // say "median" because they judge the median.
    EXPECT_TRUE(endsWith(r.out, "\nMEDIAN OF 3 RUNS (MIN\u2013MAX)\n"
                                "  Total:          120 ms (100\u2013150 ms)\n"
                                "  SQL:            30 ms (0\u201350 ms)\n"
                                "  Bottlenecks:    3 (3\u20133)\n"
                                "  Largest impact: 50% (50\u201350%)\n"
                                "\nBUDGETS\n" +
                                    kFail + "wall: median 120 ms (limit 110 ms)\n" + kPass +
                                    "sql: median 30 ms (limit 30 ms)\n" + kProgramOutputHint))
        << r.out;
    // All three traces go into the history, not just the median one.
    auto history = nlohmann::json::parse(runs.s.env.readFile(runs.s.env.settingsDir + "/run-history.json"));
    ASSERT_EQ(history["acme/shop"].size(), 3u);
    // The newest entry, tr-ref-3 (also the median trace), heads the list.
    EXPECT_EQ(history["acme/shop"][0]["id"], "tr-ref-3");
}

TEST(RunRepeat, JsonOfAnEvenNumberOfRunsTakesTheMeanOfTheMiddleTwo) {
    // Two runs: walls 150 and 100, sql times 50 and 30.
    RepeatedRuns runs({150, 100}, {50, 30});
    auto r = runs.s.env.run(runArgs({"--json", "--repeat", "2"}, runs.s));
    EXPECT_EQ(r.status, 0) << r.err;
    auto document = jsonLine(r.out);
    std::vector<std::string> members;
    for (const auto& [key, value] : document.items()) members.push_back(key);
    // Without budgets there are no budget members. The repeat summary follows the traces.
    EXPECT_EQ(members, (std::vector<std::string>{"traces", "repeat"}));
    // Unlike the text view, the JSON document lists every run's trace.
    ASSERT_EQ(document["traces"].size(), 2u);
    EXPECT_EQ(document["traces"][1]["id"], "tr-ref-2");
    // Even counts average the middle two: wall (100+150)/2 = 125, sql (30+50)/2 = 40. The median
    // of 125 ms belongs to no single trace, and the document names tr-ref-2.
    EXPECT_EQ(document["repeat"], nlohmann::ordered_json::parse(R"({"runs":2,"medianTraceId":"tr-ref-2","metrics":[
        {"metric":"wall","unit":"ms","median":125,"min":100,"max":150},
        {"metric":"sql","unit":"ms","median":40,"min":30,"max":50},
        {"metric":"bottlenecks","unit":"count","median":3,"min":3,"max":3},
        {"metric":"impact","unit":"percent","median":50,"min":50,"max":50}]})"));
}

// A backend that has the trace ready on its 8th poll.
struct SlowBackend {
    RunSetup s;
    // Counts the trace polls, shared with the handler in the same way as the hash counter in
    // RepeatedRuns.
    std::shared_ptr<std::atomic<int>> polls = std::make_shared<std::atomic<int>>(0);

    SlowBackend() {
        s.backend.onJSON("POST", kHashPath, 200, R"({"session":"sess-1","uuid":"ref-1"})");
        s.backend.on("GET", kPageHeaders,
                     [](const httplib::Request&, httplib::Response& res) { res.set_content("page\n", "text/plain"); });
        auto counter = polls;
        s.backend.on("POST", kTracesPath, [counter](const httplib::Request&, httplib::Response& res) {
            nlohmann::json traces = nlohmann::json::array();
            // The count rises before the test, so polls 1 to 7 get an empty list and the 8th gets
            // the trace.
            if (++*counter >= 8) traces.push_back(trace_fixture::traceBody("tr1")["trace"]);
            res.set_content(nlohmann::json{{"traces", traces}}.dump(), "application/json");
        });
    }
};

TEST(RunWait, ALongerWaitGetsATraceTheDefaultGivesUpOn) {
    SlowBackend slow;
    // A 10s wait leaves room for eight polls.
    auto r = slow.s.env.run(runArgs({"--wait", "10s", "--budget", "wall=1s"}, slow.s));
    EXPECT_EQ(r.status, 0) << r.err;
    // Exactly 8: polling stops at the first poll that returns a trace.
    EXPECT_EQ(*slow.polls, 8);
    // A limit given as 1s is shown in milliseconds.
    EXPECT_NE(r.out.find(kPass + "wall: 120 ms (limit 1000 ms)\n"), std::string::npos) << r.out;
}

TEST(RunWait, TheDefaultWaitStopsAfterFivePolls) {
    SlowBackend slow;
    // No flags: the default wait applies.
    auto r = slow.s.env.run(runArgs({}, slow.s));
    // Without budgets, giving up on the trace is not a failure.
    EXPECT_EQ(r.status, 0) << r.err;
    // The default wait ends after the fifth poll, three short of the trace.
    EXPECT_EQ(*slow.polls, 5);
    EXPECT_NE(r.out.find("\nTRACE STATUS\nYour traces haven't been processed yet and we stopped waiting.\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
