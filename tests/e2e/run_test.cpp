// `quillmar run` through the real binary: real curl and php against an
// in-test backend, small scripts on PATH for what cannot exist here.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "harness.h"
#include "run_fixture.h"
#include "trace_fixture.h"

using namespace run_fixture;

namespace {


using e2e::endsWith;

TEST(RunCommand, WithoutCommandExplainsAndFailsWithUsage) {
    RunSetup s;
    // With no command at all, the explanation goes to standard output and the usage text to
    // standard error.
    auto r = s.env.run({"run"});
    // Status 2 is used for missing arguments, distinct from status 1 for bad flag values.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              "Command to profile is missing.\n"
              "Append the command arguments to 'quillmar run', for example:\n"
              "  quillmar run acme/myproject42 php myscript.php\n");
    EXPECT_NE(r.err.find("Error: Missing arguments"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("USAGE"), std::string::npos) << r.err;
}

TEST(RunCommand, ProjectWithoutCommandIsAUsageError) {
    RunSetup s;
    // A configured project name alone counts as a project with no command.
    auto r = s.env.run({"run", "acme/shop"});
    EXPECT_EQ(r.status, 2);
    // Unlike the missing-command case, nothing is printed on standard output.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Error: Project acme/shop given, but command is missing."), std::string::npos) << r.err;
}

TEST(RunCommand, UnknownExecutableFailsWithStatus3BeforePrintingAnything) {
    RunSetup s;
    // The executable is looked up before anything else happens, giving status 3. The error is
    // wrapped in color codes, with a blank line before it.
    auto named = s.env.run({"run", "acme/shop", "no-such-tool-q"});
    EXPECT_EQ(named.status, 3);
    EXPECT_EQ(named.out, "");
    EXPECT_EQ(named.err,
              "\n\x1b[31mError: Invalid command name: exec: \"no-such-tool-q\": executable file not found in "
              "$PATH\x1b[0m\n");

    // A mistyped project is taken for the command.
    auto mistyped = s.env.run({"run", "acme/shopp", "curl"});
    // acme/shopp is not configured, so it is taken as the command, and the lookup fails with its
    // own wording.
    EXPECT_EQ(mistyped.status, 3);
    EXPECT_EQ(mistyped.out, "");
    EXPECT_EQ(mistyped.err,
              "\n\x1b[31mError: No valid project name was specified. Assuming 'acme/shopp' is the command name, which is not "
              "valid:\nexec: acme/shopp: not found\x1b[0m\n");
    // Neither failed lookup reaches the backend for a profiling hash.
    EXPECT_EQ(s.hashRequests(), 0u);
}

TEST(RunCommand, SettingsMissingPrintsTheNoticeWithStatus10) {
    // A TestEnv with no settings written fails with status 10 and prints a notice on standard
    // output.
    e2e::TestEnv env;
    auto r = env.run({"run", "curl", "http://127.0.0.1:1/"});
    EXPECT_EQ(r.status, 10);
    EXPECT_FALSE(r.out.empty());
}

TEST(RunCommand, ProfilesCurlEndToEndAndRecordsTheRun) {
    RunSetup s;
    s.serveProfiling();
    // curl by its bare name, so the hand-off headers are added to its arguments.
    auto r = s.env.run({"run", "curl", "-s", s.pageURL()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    // curl requested the page exactly once.
    auto pages = s.backend.requestsTo(kPageHeaders);
    ASSERT_EQ(pages.size(), 1u);
    // The page received the reference and session from the hash response. Header names are looked
    // up in lower case.
    EXPECT_EQ(pages[0].headers["x-quillmar-ref"], kReference);
    EXPECT_EQ(pages[0].headers["x-quillmar-profiler"], kSession);
    auto hash = s.backend.requestsTo(kHashPath);
    ASSERT_EQ(hash.size(), 1u);
    // The hash request is authorized with the token from the written settings.
    EXPECT_EQ(hash[0].headers["authorization"], "Bearer test-token");
    auto polls = s.backend.requestsTo(kTracesPath);
    ASSERT_FALSE(polls.empty());
    // The first poll asks for the traces of the reference the hash returned.
    EXPECT_EQ(nlohmann::json::parse(polls[0].body)["ref"], kReference);

    // Standard output starts with a blank line and then the waiting line.
    EXPECT_EQ(r.out.rfind("\n[Quillmar] Waiting for summary from backend..", 0), 0u) << r.out;
    // "GET /products" comes from the fixture trace, so its summary was rendered.
    EXPECT_NE(r.out.find("GET /products"), std::string::npos) << r.out;
    EXPECT_TRUE(endsWith(r.out, kProgramOutputHint)) << r.out;
    // Without -o the child's output is swallowed.
    EXPECT_EQ(r.out.find("page body"), std::string::npos);  // the child's output is discarded

    auto history = nlohmann::json::parse(s.env.readFile(s.env.settingsDir + "/run-history.json"));
    ASSERT_EQ(history["acme/shop"].size(), 1u);
    EXPECT_EQ(history["acme/shop"][0]["id"], "tr1");
    // History entries are kept without their spans.
    EXPECT_FALSE(history["acme/shop"][0].contains("spans"));

    // The seeded cache answers trace show without asking the backend.
    auto show = s.env.run({"trace", "show", "tr1"});
    // trace show succeeds from the entry the run just stored.
    EXPECT_EQ(show.status, 0) << show.err;
    // No request went to the trace's own backend path.
    EXPECT_TRUE(s.backend.requestsTo("/apps/api/acme/shop/cli-traces/tr1").empty());

    // The entry keeps when the profiled command started, where an OTLP
    // export of the trace then starts.
    const std::string recordedAt = history["acme/shop"][0].value("recordedAt", "");
    // Only the length is checked, against a sample timestamp with six fractional second digits and
    // a trailing Z, because the actual time varies.
    EXPECT_EQ(recordedAt.size(), std::string("2026-05-01T12:00:00.250000Z").size()) << recordedAt;
    // Parsing with exceptions off yields a discarded value instead of throwing if the export
    // output is not JSON.
    auto otlp = nlohmann::json::parse(s.env.run({"trace", "export", "--format", "otlp", "tr1"}).out, nullptr, false);
    // The third resource attribute of the export has the value "recorded".
    EXPECT_EQ(otlp["resourceSpans"][0]["resource"]["attributes"][2]["value"]["stringValue"], "recorded");
}

TEST(RunCommand, TwoTracesAreBothRenderedAndPrependedSecondFirst) {
    RunSetup s;
    // The traces route returns tr1 and tr2 in that order.
    s.serveProfiling(2);
    // With -o, curl's output is shown instead of the hint.
    auto r = s.env.run({"run", "-o", "curl", "-s", s.pageURL()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("PROGRAM OUTPUT"), std::string::npos);
    EXPECT_NE(r.out.find("page body"), std::string::npos);  // -o shows curl's output
    auto history = nlohmann::json::parse(s.env.readFile(s.env.settingsDir + "/run-history.json"));
    ASSERT_EQ(history["acme/shop"].size(), 2u);
    // Traces are prepended one by one, so tr2 ends up ahead of tr1.
    EXPECT_EQ(history["acme/shop"][0]["id"], "tr2");
    EXPECT_EQ(history["acme/shop"][1]["id"], "tr1");
}

TEST(RunCommand, JsonFormatPrintsTheAnswerLastAndKeepsTheHistory) {
    RunSetup s;
    s.serveProfiling();
    auto r = s.env.run({"run", "--format", "json", "curl", "-s", s.pageURL()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The document follows any other text, so parsing starts at the first brace.
    auto start = r.out.find('{');
    ASSERT_NE(start, std::string::npos) << r.out;
    auto document = nlohmann::ordered_json::parse(r.out.substr(start));
    ASSERT_EQ(document["traces"].size(), 1u);
    EXPECT_EQ(document["traces"][0]["id"], "tr1");
    EXPECT_EQ(r.out.substr(start, 14), "{\n  \"traces\": ");
    // --format json ends with the closing brace, with no line feed after it.
    EXPECT_EQ(r.out.back(), '}');
    // --format json prints no waiting line.
    EXPECT_EQ(r.out.find("Waiting for summary"), std::string::npos);
    EXPECT_FALSE(std::ifstream(s.env.settingsDir + "/run-history.json").good());

    // --json: the same document, alone on standard output with a line feed;
    // the profiled command's output (-o) goes to standard error.
    auto json = s.env.run({"run", "--json", "-o", "curl", "-s", s.pageURL()});
    // --json with -o still ends in success.
    EXPECT_EQ(json.status, 0);
    // Under --json, -o sends the child's output to standard error, leaving standard output to the
    // document.
    EXPECT_EQ(json.err, "page body\n");
    // jsonLine requires exactly one document plus a line feed, so nothing else reached standard
    // output.
    EXPECT_EQ(jsonLine(json.out), document);
    // Only the text view's form escapes <, > and & for HTML.
    EXPECT_NE(r.out.find(R"("\u003cx\u003e")"), std::string::npos) << r.out;
    EXPECT_NE(json.out.find(R"("<x>")"), std::string::npos) << json.out;
}

TEST(RunJson, RunsWithoutATraceShowPrintTheReasonAsTheDocument) {
    RunSetup s;
    s.serveProfiling();
    // Typed with its path, curl gets no hand-off headers: no trace ever arrives.
    auto noTrace = s.env.run({"run", "--json", "--wait", "1s", "/usr/bin/curl", "-s", s.pageURL()});
    // Without budgets, a missing trace is not a failure, and standard error stays empty.
    EXPECT_EQ(noTrace.status, 0);
    EXPECT_EQ(noTrace.err, "");
    // The reason names the wait used, and traceStatusUrl points at the reference's trace status
    // page on the backend.
    EXPECT_EQ(jsonLine(noTrace.out),
              (nlohmann::ordered_json{{"profiled", true},
                                      {"reason", "no trace arrived within 1s (a longer --wait may help)"},
                                      {"traceStatusUrl", s.backend.base() + "/o/acme/shop/traces?cid=ref-1"}}));

    // Two projects and no default project, so a command that names no host or key leaves the
    // project unknown.
    nlohmann::json apps = {{"acme/shop", e2e::app("acme", "shop")}, {"acme/blog", e2e::app("acme", "blog")}};
    // A separate setup is needed because the project list and default differ from s.
    RunSetup unnamed(apps, "");
    unnamed.writeScript("marker", "echo from-marker\nexit 0\n");
    // marker is found in the setup's bin directory, which is put in front of PATH.
    auto noProject = unnamed.env.run({"run", "--json", "marker"});
    EXPECT_EQ(noProject.status, 0);
    EXPECT_EQ(noProject.err, "");
    // No project means no profiling, and that is the reported reason.
    EXPECT_EQ(noProject.out, "{\"profiled\":false,\"reason\":\"no project was named or inferred from the command\"}\n");

    // A failing command's status still ends the run, after the document.
    unnamed.writeScript("failing", "exit 5\n");
    // --jq applies the filter to the document, so ".profiled" prints the bare value false.
    auto failing = unnamed.env.run({"run", "--jq", ".profiled", "failing"});
    // The command's own exit status 5 becomes the run's status.
    EXPECT_EQ(failing.status, 5);
    EXPECT_EQ(failing.out, "false\n");
    // The failure follows as a JSON error carrying exit status 5.
    EXPECT_EQ(jsonLine(failing.err), jsonError("exit status 5", 5));
}

TEST(RunCommand, NoTraceWithinFiveAttemptsPointsAtTheTraceStatus) {
    RunSetup s;
    s.serveProfiling();
    // Typed with its path, curl gets the environment variables instead of the headers: the page never sees them.
    auto r = s.env.run({"run", "--format", "json", "/usr/bin/curl", "-s", s.pageURL()});
    // Without budgets, a missing trace still ends with status 0.
    ASSERT_EQ(r.status, 0) << r.err;
    // Five polls is the default limit.
    EXPECT_EQ(s.backend.requestsTo(kTracesPath).size(), 5u);
    // With no trace there is no document even under --format json. The status URL is wrapped in
    // the terminal hyperlink escape sequence, serving as both target and visible text.
    EXPECT_EQ(r.out, "\nTRACE STATUS\nYour traces haven't been processed yet and we stopped waiting.\n"
                     "\x1b]8;;" + s.backend.base() + "/o/acme/shop/traces?cid=ref-1\x1b\\" + s.backend.base() +
                         "/o/acme/shop/traces?cid=ref-1\x1b]8;;\x1b\\\n" + kProgramOutputHint);
}

TEST(RunCommand, SamplingIsClampedAndZeroNeverProfiles) {
    RunSetup s;
    s.serveProfiling();
    // -5 is clamped to 0, so the draw never profiles.
    auto never = s.env.run({"run", "--sampling=-5", "curl", "-s", s.pageURL()});
    EXPECT_EQ(never.status, 0) << never.err;
    EXPECT_EQ(never.out, kProgramOutputHint);
    // The hash is fetched before the sampling draw, so it is requested even at 0.
    EXPECT_EQ(s.hashRequests(), 1u);  // requested even when the draw says no
    // The page never saw the hand-off headers.
    EXPECT_FALSE(*s.pageProfiled);

    // 150 is clamped to 100, so the run is profiled every time.
    auto always = s.env.run({"run", "--sampling", "150", "curl", "-s", s.pageURL()});
    EXPECT_EQ(always.status, 0) << always.err;
    EXPECT_TRUE(*s.pageProfiled);
}

TEST(RunCommand, FlagsAfterTheCommandBelongToIt) {
    RunSetup s;
    s.serveProfiling();
    std::string file = s.env.root + "/page.html";
    // Everything after the command name goes to curl, so this -o is curl's and writes the page
    // into the file.
    auto r = s.env.run({"run", "--sampling", "0", "curl", "-s", s.pageURL(), "-o", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(s.env.readFile(file), "page body\n");
    // The tool's own -o was not set, so it prints only the hint.
    EXPECT_EQ(r.out, kProgramOutputHint);
}

TEST(RunCommand, FailingCommandStatusIsPassedThroughAfterTheSummary) {
    RunSetup s;
    s.serveProfiling();
    *s.pageProfiled = true;
    // Nothing listens on port 1: curl exits 7.
    auto r = s.env.run({"run", "curl", "-s", "http://127.0.0.1:1/"});
    // The trace is still shown, because pageProfiled was set by hand, and then the run exits with
    // curl's 7.
    EXPECT_EQ(r.status, 7);
    // A failed command gets a hint wording of its own, pointing at the output streams.
    EXPECT_NE(r.out.find("Re-run this command with the output flag 'quillmar run -o ...' to show stdout/stderr "
                         "streams to find the error.\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("GET /products"), std::string::npos) << r.out;
    // Standard error ends with the exit status as a colored error line.
    EXPECT_TRUE(endsWith(r.err, "Error: exit status 7\x1b[0m\n")) << r.err;
}

TEST(RunCommand, ProfilingHashFailuresStillRunTheCommand) {
    struct Case {
        int status;
        std::string body;
        std::string line;
    };
    // A 429 with a JSON message appends that message, a 429 with a non-JSON body gives the bare
    // denial, and a 500 reports the backend as unreachable.
    for (const auto& c : std::vector<Case>{
             {429, R"({"message":"Limit reached."})",
              "ERROR while generating profiling token: Profiling request was denied for 'acme/shop'. Limit reached.\n"},
             {429, "busy", "ERROR while generating profiling token: Profiling request was denied for 'acme/shop'.\n"},
             {500, "{}",
              "ERROR while generating profiling token: Could not reach backend to generate profiling hash for "
              "'acme/shop'.\n"}}) {
        // Each case gets its own setup, so routes and request counts do not carry over.
        RunSetup s;
        s.backend.onJSON("POST", kHashPath, c.status, c.body);
        // $0 is the script's own path, so the marker file lands next to it in bin.
        s.writeScript("marker", "touch \"$0.ran\"\n");
        auto r = s.env.run({"run", "marker"});
        EXPECT_EQ(r.status, 0) << r.err;
        // Each failure prints one error line and the skipping notice, and the command still runs.
        EXPECT_EQ(r.out, c.line + "Skipping profiling, but executing command.\n" + kProgramOutputHint);
        // The file exists, so the command ran despite the failed hash.
        EXPECT_TRUE(std::ifstream(s.bin + "/marker.ran").good());
    }
}

TEST(RunCommand, ExplainsWhenNoProjectCanBeInferred) {
    nlohmann::json apps = {{"acme/shop", e2e::app("acme", "shop")}, {"acme/blog", e2e::app("acme", "blog")}};
    // An empty default project, so only the command could name one.
    RunSetup s(apps, "");
    s.writeScript("marker", "exit 0\n");
    // --x follows the command and belongs to it.
    auto r = s.env.run({"run", "marker", "--x"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The notice lists the configured projects and how to update them. The closing hint has an
    // empty project slot, which leaves two spaces after -o.
    EXPECT_EQ(r.out,
              "No valid project name was specified and inferring a project from the 'marker' command implicitly "
              "failed. Specify a project explicitly:\n\n"
              "  quillmar run acme/myproject42 php myscript.php\n\n"
              "You currently have the following projects configured:\n"
              "  - acme/blog\n  - acme/shop\n\n"
              "If a project is missing from the list, the list of projects needs can be updated by running:\n\n"
              "  quillmar import\n\n"
              "Visit " + s.backend.base() + "/user/cli-import-settings for more information.\n\n"
              "Skipping profiling, but executing command.\n"
              "\nPROGRAM OUTPUT\nRe-run this command with the output flag 'quillmar run -o  ...' to see the output "
              "of the profiled program.\n");
    // With no project there is nothing to request a hash for.
    EXPECT_EQ(s.hashRequests(), 0u);
}

TEST(RunCommand, InfersTheProjectFromAHostOrAnApiKey) {
    nlohmann::json apps = {{"acme/shop", e2e::app("acme", "shop")}, {"acme/blog", e2e::app("acme", "blog")}};
    // Only acme/blog carries a signature. In the cases below, env-key-456 infers blog and
    // wrong-key infers nothing.
    apps["acme/blog"]["signature"] = "234eb6b377b1da039664bfabd04c32f369bb8793c70411a8368593f485b2d227";
    struct Case {
        std::vector<std::string> args;
        std::string apiKey;
        std::string project;  // empty: not inferred
    };
    // The h= query holds a host: shop.example.test infers shop, and a longer host holding "blog"
    // infers blog. curl typed with its path infers nothing from the same URL.
    for (const auto& c : std::vector<Case>{
             {{"curl", "-s", "http://127.0.0.1:1/?h=shop.example.test"}, "", "shop"},
             {{"curl", "-s", "http://127.0.0.1:1/?h=www.blog.example.test.org"}, "", "blog"},
             {{"/usr/bin/curl", "-s", "http://127.0.0.1:1/?h=shop.example.test"}, "", ""},
             {{"curl", "-s", "http://127.0.0.1:1/"}, "env-key-456", "blog"},
             {{"curl", "-s", "http://127.0.0.1:1/"}, "wrong-key", ""}}) {
        RunSetup s(apps, "");
        // The key is set for every case, so an earlier value cannot leak into a case meant to have
        // none.
        s.env.env["QUILLMAR_APIKEY"] = c.apiKey.empty() ? "" : c.apiKey;
        // Both hash routes answer 500, so profiling is skipped, but the one hash request shows
        // which project was inferred.
        for (const char* name : {"shop", "blog"})
            s.backend.onJSON("POST", std::string("/apps/api/acme/") + name + "/cli-profiling-hash", 500, "{}");
        // --sampling 0 avoids a real profiling attempt.
        std::vector<std::string> args{"run", "--sampling", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = s.env.run(args);
        // Every case reaches port 1, where curl fails with 7.
        EXPECT_EQ(r.status, 7) << r.err;
        // Exactly one hash request to the inferred project and none to the other. Both stay at
        // zero when nothing was inferred.
        for (const char* name : {"shop", "blog"})
            EXPECT_EQ(s.backend.requestsTo(std::string("/apps/api/acme/") + name + "/cli-profiling-hash").size(),
                      c.project == name ? 1u : 0u)
                << c.args[0] << " " << c.apiKey << " " << name;
        // The no-project notice appears exactly when no project was inferred.
        EXPECT_EQ(r.out.find("No valid project name") == std::string::npos, !c.project.empty()) << r.out;
    }
}

TEST(RunCommand, PhpWithoutTheExtensionWarnsAndGetsTheHandOffInItsEnvironment) {
    RunSetup s;
    s.serveProfiling();
    std::string script = s.env.root + "/script.php";
    std::string seen = s.env.root + "/seen.txt";
    // The script records what it finds in the two hand-off variables, then exits 3.
    s.env.writeFile(script, "<?php file_put_contents('" + seen +
                                "', getenv('QUILLMAR_SESSION') . ' ' . getenv('QUILLMAR_REF')); exit(3);\n");
    // A stale value in the environment must be replaced by the session from the hash.
    s.env.env["QUILLMAR_SESSION"] = "stale";  // replaced, not duplicated
    *s.pageProfiled = true;
    // --format none and a real php interpreter without the extension.
    auto r = s.env.run({"run", "--format", "none", "php", script});
    EXPECT_EQ(r.status, 3) << r.err;
    // Output starts with the warning about the missing extension, yet profiling is attempted.
    EXPECT_EQ(r.out.rfind("WARNING: failed to validate quillmar PHP CLI setup - Quillmar PHP extension not loaded.\n"
                          "Attempt to start profiling but changes to Quillmar PHP extension configuration might be "
                          "necessary to get a result.\n",
                          0),
              0u)
        << r.out;
    // The child saw the fresh session and reference, separated by a space.
    EXPECT_EQ(s.env.readFile(seen), "sess-1 ref-1");
    // The warning did not stop the hash request.
    EXPECT_EQ(s.hashRequests(), 1u);
    EXPECT_EQ(r.out.find("Waiting for summary"), std::string::npos);  // an unknown format prints no waiting line
    // The script's exit 3 is passed through as the run's status.
    EXPECT_TRUE(endsWith(r.err, "Error: exit status 3\x1b[0m\n")) << r.err;
}

TEST(RunCommand, ChildEnvironmentHoldsEachVariableOnce) {
    RunSetup s;
    s.serveProfiling();
    std::string dump = s.env.root + "/env.txt";
    // The script writes the child's whole environment to a file.
    s.writeScript("envdump", "env > '" + dump + "'\n");
    s.env.env["QUILLMAR_SESSION"] = "stale";
    s.env.env["QUILLMAR_REF"] = "stale";
    *s.pageProfiled = true;
    // 100 means the run is always profiled, so the hand-off variables are set.
    auto r = s.env.run({"run", "--sampling", "100", "envdump"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A leading line feed lets the first variable match the "\nNAME=" pattern too.
    std::string env = "\n" + s.env.readFile(dump);
    EXPECT_NE(env.find("\nQUILLMAR_SESSION=sess-1\n"), std::string::npos) << env;
    EXPECT_NE(env.find("\nQUILLMAR_REF=ref-1\n"), std::string::npos) << env;
    // The stale values are gone entirely, not just shadowed by a later entry.
    EXPECT_EQ(env.find("stale"), std::string::npos) << env;
}

TEST(RunCommand, PhpWithTheExtensionChecksTheApiKey) {
    // A 64-character key that is not the CLI token.
    const std::string token64(64, 't');
    struct Case {
        std::string apiKey;
        std::string error;  // empty: the key matches
    };
    // A key that matches the project, the CLI token itself (the bearer token of the settings), a
    // 64-character key, and a short key that does not match.
    for (const auto& c : std::vector<Case>{
             {"php-key-123", ""},
             {"test-token", "The PHP extension has been configured with the CLI token instead of the project-specific "
                            "API key."},
             {token64, "The API key configured in the PHP extension is too long and matches the format of a CLI "
                       "token. The PHP extension needs to be configured with the project-specific API key."},
             {"short-wrong", "The API key configured in the PHP extension does not match the specified project."}}) {
        nlohmann::json apps = {{"acme/shop", e2e::app("acme", "shop")}};
        apps["acme/shop"]["signature"] = "c3ba0f7fcd1f6b8228628dd0173924ba2762c32b133d512014a254c448deb414";
        RunSetup s(apps);
        // A 500 on the hash lets the test count the request without profiling.
        s.backend.onJSON("POST", kHashPath, 500, "{}");
        // An interpreter with the extension loaded cannot exist here: a script answers the probe.
        s.writeScript("php", "[ \"$1\" = -r ] && printf '%s' '{\"extensionLoaded\":true,\"apiKeyFromIni\":\"ini\","
                             "\"apiKeyFromEnv\":\"" + c.apiKey + "\"}'\nexit 0\n");
        // The fake php answers only its -r probe. For script.php it just exits 0.
        auto r = s.env.run({"run", "php", "script.php"});
        EXPECT_EQ(r.status, 0) << r.err;
        if (c.error.empty()) {
            // A matching key lets the run go on to request a hash.
            EXPECT_EQ(s.hashRequests(), 1u);
        } else {
            // A mismatched key stops before the hash request.
            EXPECT_EQ(s.hashRequests(), 0u);
            // Each mismatch prints its own explanation, then set-up instructions and the skipping
            // notice.
            EXPECT_EQ(r.out, "ERROR: " + c.error +
                                 " You can find set-up instructions for this project, including the API key, on "
                                 "https://app.quillmar.io/o/acme/shop/installation\n"
                                 "Skipping profiling, but executing command.\n" + kProgramOutputHint);
        }
    }
}

TEST(RunCommand, PhpApiKeyFromTheCommandLineInfersTheProject) {
    nlohmann::json apps = {{"acme/shop", e2e::app("acme", "shop")}, {"acme/blog", e2e::app("acme", "blog")}};
    apps["acme/shop"]["signature"] = "c3ba0f7fcd1f6b8228628dd0173924ba2762c32b133d512014a254c448deb414";
    RunSetup s(apps, "");
    s.backend.onJSON("POST", kHashPath, 500, "{}");
    // The probe reports an empty key both in the ini setting and in the environment.
    s.writeScript("php", "[ \"$1\" = -r ] && printf '%s' '{\"extensionLoaded\":true,\"apiKeyFromIni\":\"\","
                         "\"apiKeyFromEnv\":\"\"}'\nexit 0\n");
    // The key passed with -d on the command line is enough to infer acme/shop, the project with a
    // signature.
    auto r = s.env.run({"run", "php", "-dquillmar.api_key=php-key-123", "script.php"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The probe still found no key, so the warning comes first.
    EXPECT_EQ(r.out.rfind("WARNING: failed to validate quillmar PHP CLI setup - no API key found.\n", 0), 0u) << r.out;
    // The hash request shows the project was inferred anyway.
    EXPECT_EQ(s.hashRequests(), 1u);
}

TEST(RunCommand, HandOffForHttpClientsGoesIntoTheArguments) {
    struct Case {
        std::string executable;
        std::vector<std::string> args;
        std::string expected;  // one argument per line
    };
    // wget gets --header options in front of its arguments. http gets NAME:value items after them.
    // https gets nothing in its arguments and the reference in its environment instead.
    for (const auto& c : std::vector<Case>{
             {"wget", {"-q", "URL"}, "--header=X-QUILLMAR-REF: ref-1\n--header=X-QUILLMAR-PROFILER: sess-1\n-q\nURL\n"},
             {"http", {"GET", "URL"}, "GET\nURL\nX-QUILLMAR-PROFILER:sess-1\nX-QUILLMAR-REF:ref-1\n"},
             {"https", {"GET", "URL"}, "GET\nURL\n"}}) {
        RunSetup s;
        s.serveProfiling();
        *s.pageProfiled = true;
        std::string seen = s.env.root + "/args.txt";
        // The script writes its arguments one per line and, to a second file, the QUILLMAR_REF it
        // sees.
        s.writeScript(c.executable, "printf '%s\\n' \"$@\" > '" + seen + "'\nprintf '%s' \"$QUILLMAR_REF\" > '" +
                                        seen + ".env'\n");
        std::vector<std::string> args{"run", "--format", "none", c.executable};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = s.env.run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(s.env.readFile(seen), c.expected) << c.executable;
        // Only the https case receives the reference through the environment.
        EXPECT_EQ(s.env.readFile(seen + ".env"), c.executable == "https" ? "ref-1" : "") << c.executable;
    }
}

TEST(RunCommand, SudoWithoutPreservedEnvironmentIsWarnedAbout) {
    const std::string warning =
        "\n\x1b[31m[Quillmar] WARNING: sudo does not pass on the environment variable QUILLMAR_SESSION required for "
        "activating the profiling to the command. You have to preserve the environment variables by passing -E or "
        "--preserve-env flag to sudo.\x1b[0m";
    // -u leaves the environment unpreserved. -E and a bare --preserve-env keep it.
    // --preserve-env=PATH keeps only that list, so the warning still appears.
    for (const auto& [flag, warned] : std::vector<std::pair<std::string, bool>>{
             {"-u", true}, {"-E", false}, {"--preserve-env", false}, {"--preserve-env=PATH", true}}) {
        RunSetup s;
        // The hash fails, so the warning depends only on the flags given to sudo.
        s.backend.onJSON("POST", kHashPath, 500, "{}");
        // A fake sudo that exits 0 without running anything.
        s.writeScript("sudo", "exit 0\n");
        auto r = s.env.run({"run", "sudo", flag, "www-data", "true"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.find(warning) != std::string::npos, warned) << flag << r.out;
    }
}

TEST(RunCommand, SignalsAndStartFailuresGiveTheirStatus) {
    RunSetup s;
    s.backend.onJSON("POST", kHashPath, 500, "{}");
    // The script kills itself with SIGKILL. The run exits 255 and names the signal.
    s.writeScript("die", "kill -KILL $$\n");
    auto killed = s.env.run({"run", "die"});
    EXPECT_EQ(killed.status, 255);
    EXPECT_TRUE(endsWith(killed.err, "Error: signal: killed\x1b[0m\n")) << killed.err;

    std::string garbage = s.bin + "/garbage";
    // Marked executable but in no format the system can run, so starting it fails.
    s.env.writeFile(garbage, "\x7f\x01\x02not a program");
    ::chmod(garbage.c_str(), 0755);
    auto broken = s.env.run({"run", "-o", "garbage"});
    // A command that cannot be started gives status 4, distinct from 3 for one that cannot be
    // found.
    EXPECT_EQ(broken.status, 4);
    EXPECT_NE(broken.err.find("Error: fork/exec " + garbage + ": Exec format error"), std::string::npos)
        << broken.err;
}

TEST(RunCommand, StandardInputReachesTheCommand) {
    RunSetup s;
    s.backend.onJSON("POST", kHashPath, 500, "{}");
    // The second argument is fed to the binary as standard input.
    auto r = s.env.run({"run", "-o", "cat"}, "typed input\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // cat echoed the input, right after the skipping notice.
    EXPECT_NE(r.out.find("Skipping profiling, but executing command.\ntyped input\n"), std::string::npos) << r.out;
}

TEST(RunCommand, ShowDetailsWithoutTheBetaIsExplainedBeforeTheCommandRuns) {
    RunSetup s;
    s.backend.onJSON("POST", kHashPath, 500, "{}");
    // --show-details without the beta enabled for the project.
    auto r = s.env.run({"run", "--show-details", "-o", "echo", "from-child"});
    EXPECT_EQ(r.status, 0) << r.err;
    auto notice = r.out.find("\nSHOW DETAILS\nThe '--show-details' flag is only available when AI Agents beta is "
                             "enabled for this project.\n");
    EXPECT_NE(notice, std::string::npos) << r.out;
    // The notice comes before the child's output, so it is printed before the command runs.
    EXPECT_LT(notice, r.out.find("from-child"));
}

}  // namespace
