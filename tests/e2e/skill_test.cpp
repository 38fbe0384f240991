// `quillmar skill`, `skill install` and `skill update`: the SKILL.md copies.
#include <gtest/gtest.h>
#include <filesystem>
#include <sys/stat.h>

#include "expected_output.h"
#include "harness.h"
#include "json_checks.h"

using e2e::TestEnv;
using e2e::kRed;
using e2e::kReset;
using e2e::errorLine;

namespace {

using e2e::kCheck;
using e2e::kCross;
const std::string kNone = "  -  ";
const std::string kStatusTitle = "\nQuillmar SKILL\n\n";
const std::string kInstallTitle = "\nInstall Quillmar SKILL\n\n";
const std::string kNotInstalledAnywhere =
    "  The Quillmar skill is not installed in any location.\n"
    "  Run `quillmar skill install` to install it.\n";
const std::string kClaude = "/.claude/skills/quillmar/SKILL.md";
const std::string kAgents = "/.agents/skills/quillmar/SKILL.md";

std::string builtInSkill() {
    static const std::string text = TestEnv().readFile(e2e::sourceDir() + "/src/skill/SKILL.md");
    return text;
}

// One status or result line: mark, left column padded, second column padded to 18, path.
std::string row(const std::string& mark, const std::string& first, size_t firstWidth, const std::string& second,
                const std::string& path) {
    std::string line = mark + first + std::string(firstWidth - first.size(), ' ') + "  ";
    if (!second.empty()) line += second + std::string(18 - second.size(), ' ') + "  ";
    return line + path + "\n";
}
std::string status(const std::string& mark, const std::string& runtime, const std::string& label,
                   const std::string& path) {
    return row(mark, runtime, 6, label, path);
}
std::string action(const std::string& mark, const std::string& label, const std::string& path) {
    return row(mark, label, 18, "", path);
}

using e2e::modeOf;

TEST(Skill, StatusWithNothingInstalledOutsideARepository) {
    TestEnv env;
    auto r = env.run({"skill"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kStatusTitle +
                         "PROJECT  (not in a git repository)\n"
                         "  -  Claude  not in a git repository\n"
                         "  -  Codex   not in a git repository\n"
                         "\n"
                         "GLOBAL  " + env.home + "\n"
                         "  -  Claude  not installed       " + env.home + kClaude + "\n"
                         "  -  Codex   not installed       " + env.home + kAgents + "\n"
                         "\n" + kNotInstalledAnywhere);
    EXPECT_EQ(r.err, "");

    // Without a home directory the global section is unavailable too.
    env.env["HOME"] = "";
    auto homeless = env.run({"skill"});
    EXPECT_EQ(homeless.status, 0);
    EXPECT_NE(homeless.out.find("GLOBAL  (home directory unknown)\n  -  Claude  home directory unknown\n"),
              std::string::npos)
        << homeless.out;
}

TEST(Skill, StatusAsJsonNamesEachCopyAndTheCommandsTheHintsSuggest) {
    TestEnv env;
    std::string repo = env.makeGitRepo("repo");
    env.writeFile(env.home + kClaude, builtInSkill() + "old");
    auto r = env.runIn(repo, {"skill", "--json"});
    auto copies = [&](const std::string& root) {
        return nlohmann::ordered_json::array(
            {{{"runtime", "Claude"}, {"path", root + kClaude}, {"state", root == env.home ? "outdated" : "notInstalled"}},
             {{"runtime", "Codex"}, {"path", root + kAgents}, {"state", "notInstalled"}}});
    };
    nlohmann::ordered_json expected;
    expected["project"] = {{"root", repo}, {"available", true}, {"copies", copies(repo)}};
    expected["global"] = {{"root", env.home}, {"available", true}, {"copies", copies(env.home)}};
    expected["followUps"] = {{"quillmar", "skill", "install", "--project", "--claude", "--agents"},
                             {"quillmar", "skill", "install", "--global", "--agents"},
                             {"quillmar", "skill", "update"}};
    EXPECT_EQ(e2e::jsonOutput(r), expected);

    // Outside a repository the project location is unavailable.
    auto outside = e2e::jsonOutput(env.run({"skill", "--json"}));
    EXPECT_EQ(outside["project"], nlohmann::ordered_json::parse(
                                      R"({"root":"","available":false,"reason":"not in a git repository","copies":[]})"));
}

TEST(Skill, StatusShowsEachCopyAndHintsForMissingAndOutdatedOnes) {
    TestEnv env;
    std::string repo = env.makeGitRepo("repo");
    env.writeFile(env.home + kClaude, builtInSkill());

    auto r = env.runIn(repo, {"skill"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kStatusTitle + "PROJECT  " + repo + "\n" +
                         status(kNone, "Claude", "not installed", repo + kClaude) +
                         status(kNone, "Codex", "not installed", repo + kAgents) + "\n" + "GLOBAL  " + env.home +
                         "\n" + status(kCheck, "Claude", "up to date", env.home + kClaude) +
                         status(kNone, "Codex", "not installed", env.home + kAgents) + "\n" +
                         "  Run `quillmar skill install --project --claude --agents` to install the missing project "
                         "skill.\n"
                         "  Run `quillmar skill install --global --agents` to install the missing global skill.\n");

    // One byte less is outdated; a directory in the file's place is unreadable.
    std::string skill = builtInSkill();
    env.writeFile(repo + kAgents, skill.substr(0, skill.size() - 1));
    std::filesystem::create_directories(repo + kClaude);
    auto changed = env.runIn(repo, {"skill"});
    EXPECT_NE(changed.out.find(status(kCross, "Claude", "unreadable", repo + kClaude) +
                               status(kCross, "Codex", "outdated", repo + kAgents)),
              std::string::npos)
        << changed.out;
    std::string hints = "  Run `quillmar skill install --global --agents` to install the missing global skill.\n"
                        "  Run `quillmar skill update` to update all installed skill files.\n";
    EXPECT_EQ(changed.out.substr(changed.out.size() - hints.size()), hints);
}

TEST(Skill, UpdateRewritesOutdatedCopiesOnly) {
    TestEnv env;
    std::string repo = env.makeGitRepo("repo");
    std::string skill = builtInSkill();
    env.writeFile(repo + kAgents, skill.substr(0, skill.size() - 1));
    env.writeFile(repo + kClaude, skill);

    auto r = env.runIn(repo, {"skill", "update"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kStatusTitle + "PROJECT  " + repo + "\n" +
                         status(kCheck, "Claude", "already up to date", repo + kClaude) +
                         status(kCheck, "Codex", "updated", repo + kAgents) + "\n" + "GLOBAL  " + env.home + "\n" +
                         status(kNone, "Claude", "not installed", env.home + kClaude) +
                         status(kNone, "Codex", "not installed", env.home + kAgents) + "\n" +
                         "  Run `quillmar skill install --global --claude --agents` to install the missing global "
                         "skill.\n");
    EXPECT_EQ(env.readFile(repo + kAgents), skill);
    EXPECT_FALSE(std::filesystem::exists(env.home + "/.claude"));

    // Nothing installed anywhere: nothing is created.
    TestEnv empty;
    auto none = empty.run({"skill", "update"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, kStatusTitle + kNotInstalledAnywhere);
    EXPECT_FALSE(std::filesystem::exists(empty.home + "/.agents"));
}

TEST(Skill, UpdateFailsWhenACopyCannotBeWritten) {
    TestEnv env;
    std::filesystem::create_directories(env.home + kClaude);
    env.writeFile(env.home + kAgents, "old");
    auto r = env.run({"skill", "update"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("\n" + kRed + "Error: Could not write AI agent files to disk: ", 0), 0u) << r.err;
}

TEST(Skill, InstallWithFlagsWritesAgentsThenClaude) {
    TestEnv env;
    std::string repo = env.makeGitRepo("repo");
    std::filesystem::create_directories(repo + "/sub");
    auto r = env.runIn(repo + "/sub", {"skill", "install", "--claude", "--agents", "--project"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kInstallTitle + action(kCheck, "Installed", repo + kAgents) +
                         action(kCheck, "Installed", repo + kClaude));
    EXPECT_EQ(env.readFile(repo + kAgents), builtInSkill());
    EXPECT_EQ(env.readFile(repo + kClaude), builtInSkill());
    EXPECT_EQ(modeOf(repo + kClaude), 0644u);
    EXPECT_EQ(modeOf(repo + "/.claude/skills/quillmar"), 0755u);

    auto again = env.runIn(repo, {"skill", "install", "--global", "--claude"});
    EXPECT_EQ(again.out, kInstallTitle + action(kCheck, "Installed", env.home + kClaude));
    auto current = env.runIn(repo, {"skill", "install", "--global", "--claude"});
    EXPECT_EQ(current.out, kInstallTitle + action(kCheck, "Already up to date", env.home + kClaude));
}

TEST(Skill, InstallAsksBeforeOverwritingAnOutdatedCopy) {
    struct Case {
        std::vector<std::string> extraArgs;
        std::string answer;
        bool updated;
    };
    std::vector<Case> cases = {{{}, "n\n", false}, {{}, "\n", false}, {{}, "Y\n", true},
                               {{}, "yes\n", true}, {{"--update"}, "", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TestEnv env;
        env.writeFile(env.home + kClaude, "old");
        std::vector<std::string> args = {"skill", "install", "--global", "--claude"};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        auto r = env.run(args, c.answer);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string question = c.extraArgs.empty() ? env.home + kClaude +
                                                         " differs from the skill shipped with this CLI.\n"
                                                         "Update it? [y/N]: \n"
                                                   : "";
        std::string result = c.updated ? action(kCheck, "Updated", env.home + kClaude)
                                       : action(kNone, "Kept outdated copy", env.home + kClaude);
        EXPECT_EQ(r.out, kInstallTitle + question + result);
        EXPECT_EQ(env.readFile(env.home + kClaude), c.updated ? builtInSkill() : "old");
    }
}

TEST(Skill, InstallQuestionsWithoutFlags) {
    TestEnv env;
    std::string repo = env.makeGitRepo("repo");
    const std::string locationQuestion = "Where should the Quillmar SKILL.md be installed?\n"
                                         "  1. Project (" + repo + ")\n"
                                         "  2. Global (your home directory)\n"
                                         "  3. Skip\n"
                                         "Enter option number: \n";
    const std::string agentsQuestion = "Which agents should use the Quillmar SKILL.md?\n"
                                       "  1. \".claude/\" (Claude)\n"
                                       "  2. \".agents/\" (Codex, OpenCode, CoPilot, Gemini)\n"
                                       "  3. Both\n"
                                       "  4. Skip\n"
                                       "Enter option number: \n";

    auto skipped = env.runIn(repo, {"skill", "install"}, "\n");
    EXPECT_EQ(skipped.status, 0);
    EXPECT_EQ(skipped.out, kInstallTitle + locationQuestion + "  Skipped. Nothing was installed.\n");

    auto both = env.runIn(repo, {"skill", "install"}, "2\n3\n");
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.out, kInstallTitle + locationQuestion + agentsQuestion +
                            action(kCheck, "Installed", env.home + kAgents) +
                            action(kCheck, "Installed", env.home + kClaude));

    // Outside a repository only the agents are asked for; the end of input skips.
    auto outside = env.run({"skill", "install"});
    EXPECT_EQ(outside.status, 0);
    EXPECT_EQ(outside.out, kInstallTitle + "Not in a git repository, installing into your home directory " +
                               env.home + "\n\n" + agentsQuestion + "  Skipped. Nothing was installed.\n");
}

TEST(Skill, InstallFailures) {
    struct Case {
        std::string name;
        bool inRepo;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string error;
    };
    std::vector<Case> cases = {
        {"bad location", true, {"skill", "install"}, "5\n", 1, "Invalid skill location choice"},
        {"bad agents", false, {"skill", "install", "--global"}, "x\n", 1, "Invalid AI agent files installation choice"},
        {"project outside", false, {"skill", "install", "--project"}, "", 1,
         "Not in a git repository. Run this inside a git repository, or use --global to install into your home "
         "directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        std::string dir = c.inRepo ? env.makeGitRepo("repo") : env.workDir;
        auto r = env.runIn(dir, c.args, c.input);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, errorLine(c.error));
    }

    TestEnv env;
    auto both = env.run({"skill", "install", "--project", "--global"});
    EXPECT_EQ(both.status, 1);
    EXPECT_EQ(both.out, "");
    EXPECT_EQ(both.err.rfind(kRed + "Error: --project and --global cannot be used together" + kReset +
                                 "\n\nInstall or update the Quillmar agent skill\n",
                             0),
              0u)
        << both.err;

    env.env["HOME"] = "";
    auto homeless = env.run({"skill", "install", "--global", "--claude"});
    EXPECT_EQ(homeless.status, 2);
    EXPECT_EQ(homeless.err, errorLine("Could not determine your home directory: $HOME is not defined"));
}

TEST(Skill, ShippedSkillTextIsTheSourceFileWithFrontMatter) {
    TestEnv env;
    auto r = env.run({"skill", "install", "--global", "--agents"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string installed = env.readFile(env.home + kAgents);
    EXPECT_EQ(installed, builtInSkill());
    EXPECT_EQ(installed.rfind("---\nname: quillmar\ndescription: ", 0), 0u);
    EXPECT_NE(installed.find("\nallowed-tools: Bash(quillmar *)\n---\n"), std::string::npos);
    EXPECT_EQ(installed.back(), '\n');
}

}  // namespace
