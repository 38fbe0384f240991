// `quillmar import`: token from the argument, the stored settings or the prompt.
#include <gtest/gtest.h>
#include <httplib.h>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "expected_output.h"
#include "harness.h"

using e2e::FakeBackend;
using e2e::link;
using e2e::errorLineBeforeUsage;
using e2e::TestEnv;

namespace {

using e2e::kCheck;
using e2e::kCross;
// The heading the import command prints first, between blank lines.
const std::string kImportTitle = "\nQuillmar CLI Import\n\n";
const std::string kImportedNext = kCheck + "Imported settings for Quillmar Profiler CLI.\n\n"
                                       "You can now start profiling with 'quillmar run <args>'\n";

using e2e::modeOf;

// The prompt shown when no usable settings exist; the link's target and label are both the
// endpoint's token page. It ends without a newline, so the newline after it in the expected output
// comes from the program after the answer is read.
std::string tokenPrompt(const std::string& endpoint) {
    return kCross + "No Quillmar CLI settings found.\n\nVisit " + link(endpoint + "/user/cli-import-settings") +
           " to create a CLI token.\nEnter CLI token: ";
}

// Projects are keyed by organization and name, as in "acme/shop".
nlohmann::json shopApp() { return {{"acme/shop", e2e::app("acme", "shop")}}; }

TEST(Import, TokenArgumentCreatesTheSettingsDirectoryAndFiles) {
    FakeBackend backend;
    backend.serveSettings(shopApp());
    TestEnv env;
    std::string dir = env.root + "/fresh";
    // This directory does not exist yet, so the import itself must create it.
    env.env["QUILLMAR_SETTINGS_DIR"] = dir;

    auto r = env.run({"import", "test-token", "--endpoint", backend.base()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kImportTitle + kImportedNext);
    EXPECT_EQ(r.err, "");

    // Compared byte for byte, so the program must write compact JSON with token, apps and endpoint
    // in this order.
    EXPECT_EQ(env.readFile(dir + "/settings.json"),
              R"({"token":"test-token","apps":{"acme/shop":{"organization":"acme","name":"shop",)"
              R"("availableHosts":["shop.example.test"],"signature":"sig-shop"}},"endpoint":")" +
                  backend.base() + "\"}");
    // The settings directory and file are private to the user, and run-history.json starts as an
    // empty object.
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(modeOf(dir + "/settings.json"), 0600u);
    EXPECT_EQ(env.readFile(dir + "/run-history.json"), "{}");

    auto requests = backend.requestsTo("/apps/api/cli-settings");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].headers.at("authorization"), "Bearer test-token");
}

TEST(Import, KeepsTheGlobalDefaultProjectAndClearsTheRunHistory) {
    FakeBackend backend;
    backend.serveSettings(shopApp());
    TestEnv env;
    // An old token with a global project; import must replace the token, keep the project and
    // empty the history.
    env.writeFile(env.settingsDir + "/settings.json", R"({"token":"old","project":"acme/shop"})");
    env.writeFile(env.settingsDir + "/run-history.json", R"({"acme/shop":[{"id":"t1"}]})");

    auto r = env.run({"import", "test-token", "--endpoint", backend.base()});
    EXPECT_EQ(r.status, 0) << r.err;
    auto settings = nlohmann::json::parse(env.readFile(env.settingsDir + "/settings.json"));
    EXPECT_EQ(settings["token"], "test-token");
    EXPECT_EQ(settings["project"], "acme/shop");
    EXPECT_EQ(env.readFile(env.settingsDir + "/run-history.json"), "{}");
}

TEST(Import, WithoutArgumentRefreshesStoredSettingsFromTheirEndpoint) {
    FakeBackend backend;
    backend.serveSettings(shopApp());
    TestEnv env;
    env.writeSettings(backend.base(), nlohmann::json::object());

    // The stored endpoint wins over --endpoint: the .invalid host is never contacted, yet the run
    // succeeds against the backend.
    auto r = env.run({"import", "--endpoint", "https://elsewhere.invalid"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kImportTitle + kCheck + "Refreshed Quillmar CLI settings.\n\n"
                                       "You can now start profiling with 'quillmar run <args>'\n");
    auto settings = nlohmann::json::parse(env.readFile(env.settingsDir + "/settings.json"));
    EXPECT_EQ(settings["endpoint"], backend.base());
    EXPECT_TRUE(settings["apps"].contains("acme/shop"));
    // One request to load the stored settings, one to import them.
    EXPECT_EQ(backend.requestsTo("/apps/api/cli-settings").size(), 2u);
}

TEST(Import, PromptsForTheTokenWhenNoSettingsExist) {
    FakeBackend backend;
    backend.serveSettings(shopApp());
    TestEnv env;

    // The answer has surrounding spaces and a second line, so success shows it is trimmed and only
    // the first line is read.
    auto r = env.run({"import", "--endpoint", backend.base()}, "  test-token  \nleftover\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kImportTitle + tokenPrompt(backend.base()) + "\n" + kImportedNext);
}

TEST(Import, StoredSettingsThatNoLongerLoadFallBackToThePrompt) {
    FakeBackend backend;
    backend.serveSettings(shopApp());
    TestEnv env;
    // The backend answers 401 for the stored token, so the stored settings fail to load and the
    // program prompts.
    env.writeFile(env.settingsDir + "/settings.json", R"({"token":"revoked","endpoint":")" + backend.base() + "\"}");

    // The prompt names the --endpoint value, and without one the default endpoint.
    auto r = env.run({"import", "--endpoint", backend.base()}, "test-token\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kImportTitle + tokenPrompt(backend.base()) + "\n" + kImportedNext);

    TestEnv fresh;
    // With no settings and empty input the prompt meets end of input, so the run fails with status
    // 1 after printing it.
    auto defaulted = fresh.run({"import"});
    EXPECT_EQ(defaulted.status, 1);
    EXPECT_EQ(defaulted.out, kImportTitle + tokenPrompt("https://app.quillmar.io"));
}

TEST(Import, RejectsBadTokensWithoutTouchingTheFiles) {
    // usage marks errors followed by the command's usage text; status 1 is a bad or missing token,
    // 2 a token the backend rejected.
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string error;
        bool usage;
    };
    const std::string urlMessage = "Configuring the CLI with a URL is not supported anymore in v0.4 and upwards";
    std::vector<Case> cases = {
        {"URL argument", {"import", "https://app.quillmar.io/token"}, "", 1, urlMessage, true},
        {"empty answer", {"import"}, "\n", 1, "Missing token to import settings", false},
        {"end of input", {"import"}, "", 1, "Missing token to import settings", false},
        {"URL answer", {"import"}, "https://app.quillmar.io/x\n", 1, urlMessage, true},
        {"rejected token", {"import", "wrong"}, "", 2,
         "Could not import settings with given token: The settings request failed with status code 401: Invalid token",
         false},
    };
    // One backend serves every case, while each case gets its own TestEnv and settings directory.
    FakeBackend backend;
    backend.serveSettings(shopApp());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        std::vector<std::string> args = c.args;
        // --endpoint goes after the case's words, so a URL argument stays the first positional
        // word.
        args.insert(args.end(), {"--endpoint", backend.base()});
        auto r = env.run(args, c.input);
        EXPECT_EQ(r.status, c.status);
        if (c.usage) {
            // rfind at position 0 is a prefix test: the error line, then a blank line and the
            // start of the usage.
            EXPECT_EQ(r.err.rfind(errorLineBeforeUsage(c.error) + "\nImport your profiling settings\n", 0), 0u) << r.err;
        } else {
            // Errors without usage are just a blank line and the red error line.
            EXPECT_EQ(r.err, "\n" + errorLineBeforeUsage(c.error));
        }
        // No failure leaves either settings file behind.
        EXPECT_FALSE(std::ifstream(env.settingsDir + "/settings.json").good());
        EXPECT_FALSE(std::ifstream(env.settingsDir + "/run-history.json").good());
    }
}

TEST(Import, SettingsFailureTextsFromTheBackend) {
    struct Case {
        int status;
        std::string body;
        std::string text;
    };
    // A JSON msg field is appended to the status text; an empty or HTML body gives the status
    // alone, even with a JSON content type.
    std::vector<Case> cases = {
        {403, R"({"msg":"Token expired"})", "The settings request failed with status code 403: Token expired"},
        {500, "", "The settings request failed with status code 500"},
        {502, "<html>bad gateway</html>", "The settings request failed with status code 502"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        FakeBackend backend;
        backend.onJSON("POST", "/apps/api/cli-settings", c.status, c.body);
        TestEnv env;
        env.writeFile(env.settingsDir + "/settings.json", R"({"token":"kept"})");
        auto r = env.run({"import", "some-token", "--endpoint", backend.base()});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "\n" + errorLineBeforeUsage("Could not import settings with given token: " + c.text));
        // The earlier settings file stays byte for byte after a failed request.
        EXPECT_EQ(env.readFile(env.settingsDir + "/settings.json"), R"({"token":"kept"})");
    }
}

TEST(Import, UnwritableSettingsDirectoryIsAWriteFailure) {
    FakeBackend backend;
    backend.serveSettings(shopApp());
    TestEnv env;
    // root/missing does not exist, so the program's mkdir of dir fails and the run exits with
    // status 3.
    std::string dir = env.root + "/missing/settings";
    env.env["QUILLMAR_SETTINGS_DIR"] = dir;
    auto r = env.run({"import", "test-token", "--endpoint", backend.base()});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "\n" + errorLineBeforeUsage("Could not write settings to disk: mkdir " + dir + ": No such file or directory"));
}

// Runs `quillmar import` on a pseudo-terminal, typing `answer` at the token
// prompt; returns what the terminal showed and the exit status.
struct TerminalRun {
    std::string screen;
    int status = -1;
    bool echoRestored = false;
};

TerminalRun runImportOnTerminal(const TestEnv& env, const std::string& endpoint, const std::string& answer) {
    // The environment is built from scratch with four variables, not through TestEnv::env or
    // runProgramIn.
    std::vector<std::string> variables = {"HOME=" + env.home, "QUILLMAR_SETTINGS_DIR=" + env.settingsDir,
                                          "NO_COLOR=1", "PATH=" + std::string(getenv("PATH"))};
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = {e2e::binary(), "import", "--endpoint", endpoint};
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int master = -1;
    // forkpty puts the child's standard input, output and error on the terminal, so the master
    // reads everything the terminal would show, echo included.
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (chdir(env.workDir.c_str()) != 0) _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    TerminalRun run;
    bool answered = false;
    char buffer[4096];
    while (true) {
        pollfd fd{master, POLLIN, 0};
        // Thirty seconds without output ends the reading.
        if (poll(&fd, 1, 30000) <= 0) break;
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the program has exited
        run.screen.append(buffer, static_cast<size_t>(n));
        // The answer is typed once, the first time the prompt appears anywhere in what was read so
        // far.
        if (!answered && run.screen.find("Enter CLI token: ") != std::string::npos) {
            answered = true;
            // Wait until the program switched echo off before typing.
            for (int i = 0; i < 200; ++i) {
                termios state {};
                // Up to 200 checks 10 ms apart, about two seconds, then the answer is typed
                // anyway.
                if (tcgetattr(master, &state) == 0 && !(state.c_lflag & ECHO)) break;
                usleep(10000);
            }
            if (write(master, answer.data(), answer.size()) < 0) break;
        }
    }
    termios after {};
    // Read after the program exited: ECHO set again means it restored the terminal.
    run.echoRestored = tcgetattr(master, &after) == 0 && (after.c_lflag & ECHO);
    int status = 0;
    waitpid(pid, &status, 0);
    // A signal death gives -1 here, unlike the 128 plus signal number of RunResult.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    close(master);
    return run;
}

TEST(Import, TokenTypedOnATerminalIsNotEchoed) {
    FakeBackend backend;
    backend.serveSettings(shopApp());
    TestEnv env;
    auto run = runImportOnTerminal(env, backend.base(), "test-token\n");
    EXPECT_EQ(run.status, 0) << run.screen;
    // The token must not appear at all on the screen, though the terminal would have echoed it.
    EXPECT_EQ(run.screen.find("test-token"), std::string::npos) << run.screen;
    // The terminal turns each newline into "\r\n": one after the hidden answer, then the blank
    // line before the result.
    EXPECT_NE(run.screen.find("Enter CLI token: \r\n\r\n" + kCheck + "Imported settings for Quillmar Profiler CLI."),
              std::string::npos)
        << run.screen;
    EXPECT_TRUE(run.echoRestored);
    // The token still reached the program, since it is stored.
    EXPECT_EQ(nlohmann::json::parse(env.readFile(env.settingsDir + "/settings.json"))["token"], "test-token");
}

}  // namespace
