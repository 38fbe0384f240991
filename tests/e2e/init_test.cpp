// `quillmar init`: token step, default project selection and the AI Agents offer.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "expected_output.h"
#include "harness.h"

using e2e::FakeBackend;
using e2e::kRed;
using e2e::link;
using e2e::errorLine;
using e2e::TestEnv;

namespace {

using e2e::kCheck;
using e2e::kCross;
const std::string kTitle = "\nQuillmar CLI Setup\n\n";
// Printed after the settings were fetched with a new token, whether the token came from a flag, a
// variable or the prompt.
const std::string kImported = kCheck + "Imported settings for Quillmar Profiler CLI.\n";

// The line for a project whose organization lacks the AI Agents beta. The link is built from the
// backend base given, so it matches that test's fake backend.
std::string betaNotEnabled(const std::string& base) {
    return kCross + "AI Agents beta is not enabled for acme yet.\n     Enable it at: " +
           link(base + "/settings/organizations/acme/beta-features") + "\n";
}

// Appears only in the tests with the beta enabled, after the skill offer.
const std::string kSetupComplete =
    "\nSETUP COMPLETE\n"
    "  To start profiling use `quillmar run curl $url` or `quillmar run php $file`\n\n"
    "  See `quillmar help` for the full list of options\n\n";

// The prompt lists the projects as 1. acme/blog and 2. acme/shop, so an answer of "2" picks shop.
// aiAgents turns the beta on for both.
nlohmann::json twoApps(bool aiAgents = false) {
    return {{"acme/shop", e2e::app("acme", "shop", aiAgents)}, {"acme/blog", e2e::app("acme", "blog", aiAgents)}};
}

using e2e::endsWith;

// The exact bytes expected for a freshly written project file: two-space indent and a trailing
// newline.
std::string projectFile(const std::string& project) { return "{\n  \"project\": \"" + project + "\"\n}\n"; }

nlohmann::json storedSettings(const TestEnv& env) {
    return nlohmann::json::parse(env.readFile(env.settingsDir + "/settings.json"));
}

// With a token flag and no prior settings, the settings are imported and a global default is asked
// for. run-history.json is created holding "{}".
TEST(Init, ImportsWithApiTokenAndAsksForAGlobalDefault) {
    FakeBackend backend;
    backend.serveSettings(twoApps());
    TestEnv env;
    auto r = env.run({"init", "--api-token", "test-token", "--endpoint", backend.base()}, "2\n");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string settingsFile = env.settingsDir + "/settings.json";
    EXPECT_EQ(r.out, kTitle + kImported +
                         "\nSELECT A GLOBAL DEFAULT QUILLMAR PROJECT\n"
                         "  1. acme/blog\n"
                         "  2. acme/shop\n"
                         "Enter project number: \n" +
                         kCheck + "Saved global Quillmar project acme/shop to " + settingsFile + "\n" +
                         betaNotEnabled(backend.base()));
    EXPECT_EQ(storedSettings(env)["project"], "acme/shop");
    EXPECT_EQ(env.readFile(env.settingsDir + "/run-history.json"), "{}");
}

TEST(Init, InRepositoryWritesTheProjectFileAtTheGitRoot) {
    FakeBackend backend;
    backend.serveSettings(twoApps());
    TestEnv env;
    env.writeSettings(backend.base(), nlohmann::json::object(), "acme/blog");
    std::string repo = env.makeGitRepo("repo");
    std::filesystem::create_directories(repo + "/src/deep");

    // Run from two levels below the repository root, the project file still lands at the root, and
    // the global default stays acme/blog.
    auto r = env.runIn(repo + "/src/deep", {"init"}, "2\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kTitle + kCheck + "CLI token configured (" + env.settingsDir + "/settings.json)\n" +
                         "\nSELECT A QUILLMAR PROJECT FOR THIS REPOSITORY\n"
                         "  1. acme/blog (current global default)\n"
                         "  2. acme/shop\n"
                         "Enter project number: \n" +
                         kCheck + "Saved Quillmar project acme/shop to " + repo + "/.quillmar.json\n" +
                         betaNotEnabled(backend.base()));
    EXPECT_EQ(env.readFile(repo + "/.quillmar.json"), projectFile("acme/shop"));
    struct stat st {};
    ASSERT_EQ(stat((repo + "/.quillmar.json").c_str(), &st), 0);
    // The project file is written with mode 0644.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(storedSettings(env)["project"], "acme/blog");

    // A valid repository default is kept without asking; --reinitialize asks again
    // and marks the repository's project.
    auto again = env.runIn(repo, {"init"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find(kCheck + "Default project configured for this repository: acme/shop (" + repo +
                             "/.quillmar.json)\n"),
              std::string::npos)
        << again.out;
    auto reinit = env.runIn(repo, {"init", "--reinitialize"}, "1\n");
    EXPECT_NE(reinit.out.find("  1. acme/blog\n  2. acme/shop (current repository default)\n"), std::string::npos);
    EXPECT_EQ(env.readFile(repo + "/.quillmar.json"), projectFile("acme/blog"));
}

TEST(Init, KeepsOrReplacesConfiguredDefaults) {
    FakeBackend backend;
    backend.serveSettings(twoApps());
    TestEnv env;
    env.writeSettings(backend.base(), nlohmann::json::object(), "acme/shop");

    // With a known global default and no repository, nothing is asked. The run ends with the beta
    // line.
    auto kept = env.run({"init"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, kTitle + kCheck + "CLI token configured (" + env.settingsDir + "/settings.json)\n" + kCheck +
                            "Default project globally configured: acme/shop (" + env.settingsDir +
                            "/settings.json)\n" + betaNotEnabled(backend.base()));

    auto reinit = env.run({"init", "--reinitialize"}, "1\n");
    EXPECT_EQ(reinit.status, 0) << reinit.err;
    EXPECT_NE(reinit.out.find("  1. acme/blog\n  2. acme/shop (current global default)\n"), std::string::npos);
    EXPECT_EQ(storedSettings(env)["project"], "acme/blog");

    // A repository default that is no longer accessible is asked for again.
    std::string repo = env.makeGitRepo("repo");
    env.writeFile(repo + "/.quillmar.json", projectFile("acme/gone"));
    auto gone = env.runIn(repo, {"init"}, "2\n");
    EXPECT_EQ(gone.status, 0) << gone.err;
    EXPECT_NE(gone.out.find("  1. acme/blog\n  2. acme/shop\nEnter project number: "), std::string::npos);
    EXPECT_EQ(env.readFile(repo + "/.quillmar.json"), projectFile("acme/shop"));
}

TEST(Init, ExplicitProject) {
    FakeBackend backend;
    backend.serveSettings(twoApps());
    TestEnv env;
    env.writeSettings(backend.base(), nlohmann::json::object());
    std::string repo = env.makeGitRepo("repo");

    // --project inside a repository writes the project file without a prompt.
    auto written = env.runIn(repo, {"init", "--project", "acme/blog"});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_NE(written.out.find(kCheck + "Saved Quillmar project acme/blog to " + repo + "/.quillmar.json\n"),
              std::string::npos);
    EXPECT_EQ(env.readFile(repo + "/.quillmar.json"), projectFile("acme/blog"));

    // Already configured: reported, and the file is left exactly as it is.
    env.writeFile(repo + "/.quillmar.json", R"({"project":"acme/blog"})");
    // The variable is trimmed before use. Since it matches the compact file's project, the file is
    // left as it was and not reformatted.
    env.env["QUILLMAR_INIT_PROJECT"] = "  acme/blog  ";
    auto unchanged = env.runIn(repo, {"init"});
    EXPECT_EQ(unchanged.status, 0) << unchanged.err;
    EXPECT_NE(unchanged.out.find("Default project configured for this repository: acme/blog"), std::string::npos);
    EXPECT_EQ(env.readFile(repo + "/.quillmar.json"), R"({"project":"acme/blog"})");

    // Outside a repository the global default is set; the flag wins over the variable.
    auto global = env.run({"init", "--project", "acme/shop"});
    EXPECT_EQ(global.status, 0) << global.err;
    EXPECT_EQ(storedSettings(env)["project"], "acme/shop");

    // An unknown project exits 1 and leaves the stored default unchanged.
    auto unknown = env.run({"init", "--project", "acme/nope"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, errorLine("Unknown Quillmar project \"acme/nope\""));
    EXPECT_EQ(storedSettings(env)["project"], "acme/shop");
}

TEST(Init, InvalidProjectSelections) {
    FakeBackend backend;
    backend.serveSettings(twoApps());
    // Out of range (0, 3), not a number, trailing text, negative, an empty line and a number too
    // large for an integer. Each must exit 1 and leave settings.json byte for byte as before.
    for (std::string answer : {"0\n", "3\n", "abc\n", "1x\n", "-1\n", "\n", "99999999999999999999999\n"}) {
        SCOPED_TRACE(answer);
        TestEnv env;
        env.writeSettings(backend.base(), nlohmann::json::object());
        std::string before = env.readFile(env.settingsDir + "/settings.json");
        auto r = env.run({"init"}, answer);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, errorLine("Invalid project selection"));
        EXPECT_EQ(env.readFile(env.settingsDir + "/settings.json"), before);
    }
}

TEST(Init, TokenFromTheEnvironmentReimportsEveryTime) {
    FakeBackend backend;
    backend.serveSettings(twoApps());
    TestEnv env;
    env.writeFile(env.settingsDir + "/settings.json",
                  R"({"token":"old-token","endpoint":")" + backend.base() + R"(","project":"acme/shop"})");
    // The surrounding space and newline are trimmed. A token in the variable causes an import even
    // though settings with another token exist, and the stored token is replaced.
    env.env["QUILLMAR_INIT_API_TOKEN"] = " test-token\n";
    env.env["QUILLMAR_INIT_PROJECT"] = "acme/shop";
    auto r = env.run({"init", "--endpoint", backend.base()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(kTitle + kImported + kCheck + "Default project globally configured: acme/shop", 0), 0u)
        << r.out;
    EXPECT_EQ(storedSettings(env)["token"], "test-token");

    // The flag wins over the variable.
    env.env["QUILLMAR_INIT_API_TOKEN"] = "wrong-token";
    auto flag = env.run({"init", "--api-token", "test-token", "--endpoint", backend.base()});
    EXPECT_EQ(flag.status, 0) << flag.err;
    // With no flag, the variable's wrong token is imported. The backend's 401 exits 2, with the
    // backend's text after the status code.
    auto wrong = env.run({"init", "--endpoint", backend.base()});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, errorLine("Could not import settings with given token: The settings request failed with "
                                   "status code 401: Invalid token"));
}

TEST(Init, PromptsForTheTokenThenTheProject) {
    FakeBackend backend;
    backend.serveSettings({{"acme/shop", e2e::app("acme", "shop")}});
    TestEnv env;
    // Without settings or a token, the token is read from the first input line, then the project
    // from the next. A single project is still offered as a choice.
    auto r = env.run({"init", "--endpoint", backend.base()}, "test-token\n1\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(kTitle + kCross + "No Quillmar CLI settings found.\n\nVisit " +
                              link(backend.base() + "/user/cli-import-settings") +
                              " to create a CLI token.\nEnter CLI token: \n" + kImported +
                              "\nSELECT A GLOBAL DEFAULT QUILLMAR PROJECT\n  1. acme/shop\n",
                          0),
              0u)
        << r.out;
    EXPECT_EQ(storedSettings(env)["project"], "acme/shop");
}

TEST(Init, SettingsThatCannotBeRefreshedOrHaveNoProjects) {
    FakeBackend empty;
    empty.serveSettings(nlohmann::json::object());
    TestEnv env;
    env.writeSettings(empty.base(), nlohmann::json::object());
    // An empty project list exits 2 rather than offering an empty choice.
    auto none = env.run({"init"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, errorLine("No Quillmar projects are available for this CLI token. Re-import your settings "
                                  "or verify project access."));

    FakeBackend failing;
    // Existing settings are refreshed through this POST. A 500 there also exits 2.
    failing.onJSON("POST", "/apps/api/cli-settings", 500, "");
    env.writeSettings(failing.base(), nlohmann::json::object());
    auto refresh = env.run({"init"});
    EXPECT_EQ(refresh.status, 2);
    EXPECT_EQ(refresh.err,
              errorLine("Could not refresh CLI settings: The settings request failed with status code 500"));
}

TEST(Init, ProjectFileThatCannotBeWritten) {
    FakeBackend backend;
    backend.serveSettings(twoApps());
    TestEnv env;
    env.writeSettings(backend.base(), nlohmann::json::object());
    std::string repo = env.makeGitRepo("repo");
    // A directory at the file's path makes the write fail with status 3. Only the prefix is
    // checked, since the system's reason follows it.
    std::filesystem::create_directories(repo + "/.quillmar.json");  // a directory in the way
    auto r = env.runIn(repo, {"init", "--project", "acme/shop"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err.rfind("\n" + kRed + "Error: Could not write project configuration to disk: ", 0), 0u) << r.err;
}

TEST(Init, RewritingTheProjectFileKeepsItsOtherMembers) {
    FakeBackend backend;
    backend.serveSettings(twoApps());
    TestEnv env;
    env.writeSettings(backend.base(), nlohmann::json::object());
    std::string repo = env.makeGitRepo("repo");
    const std::string file = repo + "/.quillmar.json";
    // The differently cased "Project" member is not kept. The new project member comes first, the
    // rest keep their order with a two-space indent, and "<&>" stays unescaped.
    env.writeFile(file, R"({"budgets":{"*":["wall=300ms"],"https://*/checkout":["sql=100ms"]},)"
                        R"("Project":"acme/gone","later":{"n":[1,2.5,null],"s":"<&>"}})");
    auto r = env.runIn(repo, {"init", "--project", "acme/shop"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(env.readFile(file), R"({
  "project": "acme/shop",
  "budgets": {
    "*": [
      "wall=300ms"
    ],
    "https://*/checkout": [
      "sql=100ms"
    ]
  },
  "later": {
    "n": [
      1,
      2.5,
      null
    ],
    "s": "<&>"
  }
}
)");

    // A file that is no JSON object would be lost: it is left alone.
    env.writeFile(file, "{\"project\": \"acme/blog\", ");
    auto broken = env.runIn(repo, {"init", "--project", "acme/shop"});
    EXPECT_EQ(broken.status, 3);
    EXPECT_EQ(broken.err, errorLine("Could not write project configuration to disk: " + file +
                                    " is not a JSON object; correct or remove it, as it would otherwise be lost"));
    EXPECT_EQ(env.readFile(file), "{\"project\": \"acme/blog\", ");
}

TEST(Init, OffersTheSkillForProjectsWithTheAiAgentsBeta) {
    FakeBackend backend;
    backend.serveSettings(twoApps(true));
    TestEnv env;
    env.writeSettings(backend.base(), nlohmann::json::object());
    std::string repo = env.makeGitRepo("repo");
    // The expected skill text is read from the source tree, so the installed copy must match it
    // exactly.
    std::string skill = env.readFile(e2e::sourceDir() + "/src/skill/SKILL.md");

    // Option 2 installs only under .agents, and .claude is not created.
    auto r = env.runIn(repo, {"init", "--project", "acme/shop"}, "2\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kTitle + kCheck + "CLI token configured (" + env.settingsDir + "/settings.json)\n" + kCheck +
                         "Saved Quillmar project acme/shop to " + repo + "/.quillmar.json\n" + kCheck +
                         "AI Agents beta is already enabled for acme.\n"
                         "\nQUILLMAR SKILL\n"
                         "Install Quillmar SKILL.md in your repository, choose a location:\n"
                         "  1. \".claude/\" (Claude)\n"
                         "  2. \".agents/\" (Codex, OpenCode, CoPilot, Gemini)\n"
                         "  3. Both\n"
                         "  4. Skip\n"
                         "Enter option number: \n" +
                         kCheck + "Installed Quillmar AI agent files\n\t- .agents/skills/quillmar/SKILL.md\n" +
                         kSetupComplete);
    EXPECT_EQ(env.readFile(repo + "/.agents/skills/quillmar/SKILL.md"), skill);
    EXPECT_FALSE(std::filesystem::exists(repo + "/.claude"));

    // An existing copy is refreshed without a question.
    env.writeFile(repo + "/.agents/skills/quillmar/SKILL.md", "old");
    auto again = env.runIn(repo, {"init"});
    EXPECT_EQ(again.status, 0) << again.err;
    std::string tail = kCheck + "AI Agents beta is already enabled for acme.\n" + kCheck +
                       "Updated Quillmar AI agent files\n\t- .agents/skills/quillmar/SKILL.md\n" + kSetupComplete;
    EXPECT_TRUE(endsWith(again.out, tail)) << again.out;
    EXPECT_EQ(env.readFile(repo + "/.agents/skills/quillmar/SKILL.md"), skill);
}

TEST(Init, SkillOfferSkipsAndFailures) {
    FakeBackend backend;
    backend.serveSettings(twoApps(true));
    TestEnv env;
    env.writeSettings(backend.base(), nlohmann::json::object());
    std::string repo = env.makeGitRepo("repo");
    env.writeFile(repo + "/.quillmar.json", projectFile("acme/shop"));

    // Option 4 and an empty input both count as skipping, and the run still exits 0.
    for (std::string answer : {"4\n", ""}) {
        auto skipped = env.runIn(repo, {"init"}, answer);
        EXPECT_EQ(skipped.status, 0) << skipped.err;
        std::string tail = "Enter option number: \n  Skipped. Install it later with `quillmar skill install`.\n" +
                           kSetupComplete;
        EXPECT_TRUE(endsWith(skipped.out, tail)) << skipped.out;
    }
    // An unknown option exits 1 and installs nothing in either location.
    auto invalid = env.runIn(repo, {"init"}, "7\n");
    EXPECT_EQ(invalid.status, 1);
    EXPECT_EQ(invalid.err, errorLine("Invalid AI agent files installation choice"));
    EXPECT_FALSE(std::filesystem::exists(repo + "/.agents"));
    EXPECT_FALSE(std::filesystem::exists(repo + "/.claude"));

    // Outside a repository there is nothing to offer.
    env.writeSettings(backend.base(), nlohmann::json::object(), "acme/shop");
    // Outside a repository the skill offer and the SETUP COMPLETE text are both left out, so the
    // output ends with the beta line.
    auto outside = env.run({"init"});
    EXPECT_EQ(outside.status, 0);
    EXPECT_TRUE(endsWith(outside.out, "AI Agents beta is already enabled for acme.\n")) << outside.out;
}

}  // namespace
