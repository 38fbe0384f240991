// Shell completion: the hidden request command and each shell's script,
// driven for real where the shell is installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "harness.h"

using e2e::TestEnv;

namespace {

// Returns the directory holding the binary under test; ShellScript puts it first on PATH so the
// generated scripts call this build rather than another copy of the program.
std::string buildDir() { return std::filesystem::path(e2e::binary()).parent_path().string(); }

// Each case passes the typed words to the hidden __complete command, and the last word is the one
// being completed. The answer has one candidate per line as name, tab and description, then a
// final line starting with a colon that carries the directive.
TEST(Completion, RequestCommandAnswersCandidatesAndDirective) {
    TestEnv env;
    struct Case {
        std::vector<std::string> words;
        std::string answer;
    };
    // The cases show prefix matching on flag names: "version -" lists both help spellings plus
    // --jq and --json, while "version --h" narrows to --help alone. "help vers" completes command
    // names like the top level does. An empty word after "list" gives no candidates, only the
    // directive line.
    for (const auto& c : std::vector<Case>{
             {{"vers"}, "version\tPrint the version of Quillmar CLI\n:4\n"},
             {{"version", "--h"}, "--help\thelp for version\n:4\n"},
             {{"version", "-"},
              "--help\thelp for version\n-h\thelp for version\n"
              "--jq\tFilter the JSON result with a jq expression; each result on its own line (implies --json).\n"
              "--json\tPrint the result as one JSON document.\n:4\n"},
             {{"help", "vers"}, "version\tPrint the version of Quillmar CLI\n:4\n"},
             {{"completion", "f"}, "fish\tGenerate the autocompletion script for fish\n:4\n"},
             {{"list", ""}, ":4\n"},
         }) {
        // The hidden command comes first, followed by the case's words unchanged, including a
        // trailing empty word.
        std::vector<std::string> args = {"__complete"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        auto r = env.run(args);
        EXPECT_EQ(r.status, 0);
        // The first word is streamed so a failure names its case.
        EXPECT_EQ(r.out, c.answer) << c.words[0];
    }
}

// Completion must skip flags and their values exactly as the argument parser does, or it would
// complete the wrong position. When the project is the first positional, the next word lists event
// types. When the word being completed is the value of -e, the answer is empty with a different
// directive.
TEST(Completion, FlagsAreConsumedAsTheParserConsumesThem) {
    TestEnv env;
    // The four event types followed by the directive line, expected wherever "acme/shop" lands as
    // the first positional.
    const std::string eventTypes = "release\nmarker\nmaintenance\ndown\n:4\n";
    // No candidates and directive :0, the answer for a word that is the value of -e.
    const std::string environmentValue = ":0\n";
    struct Case {
        std::vector<std::string> words;
        std::string answer;
    };
    // The forms are: a separate value, an attached value (-eprod), the equals form, a short
    // cluster (-he, where h takes no value and e takes the next word), and the long flag both
    // ways. Each must consume "prod" so that "acme/shop" is the first positional.
    for (const auto& c : std::vector<Case>{
             {{"-e", "prod", "acme/shop", ""}, eventTypes},
             {{"-eprod", "acme/shop", ""}, eventTypes},
             {{"-e=prod", "acme/shop", ""}, eventTypes},
             {{"-he", "prod", "acme/shop", ""}, eventTypes},
             {{"--environment", "prod", "acme/shop", ""}, eventTypes},
             {{"--environment=prod", "acme/shop", ""}, eventTypes},
             {{"-e", ""}, environmentValue},
             {{"-he", ""}, environmentValue},
             {{"-e", "-e", ""}, ":4\n"},  // the second -e is the value of the first
         }) {
        // Every case completes under "event create"; the case words follow.
        std::vector<std::string> args = {"__complete", "event", "create"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        auto r = env.run(args);
        EXPECT_EQ(r.status, 0);
        // The whole word vector is printed, because the first word alone does not tell the cases
        // apart.
        EXPECT_EQ(r.out, c.answer) << ::testing::PrintToString(c.words);
    }
}

// This only checks that each shell's script calls __complete, so candidates come from the program
// at completion time.
TEST(Completion, ScriptsArePrintedPerShell) {
    TestEnv env;
    for (const std::string shellName : {"bash", "zsh", "fish", "powershell"}) {
        auto r = env.run({"completion", shellName});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("__complete"), std::string::npos) << shellName;
    }
}

// Loads the script this build generates into a real shell and runs a snippet against it. The
// helper cannot skip the test, because GTEST_SKIP only returns from the function it is written in.
// It sets skipped instead, and each test body checks that flag after run returns.
class ShellScript : public ::testing::Test {
protected:
    TestEnv env;

    // Runs `snippet` in `shellName` after loading the completion script; skips when the shell is missing.
    std::string run(const std::string& shellName, const std::string& snippet) {
        // `command -v` exits non-zero when the shell is not found. In that case nothing is
        // generated and an empty string is returned.
        if (system(("command -v " + shellName + " >/dev/null 2>&1").c_str()) != 0) {
            skipped = true;
            return "";
        }
        // The script is written under the environment root with the shell as its extension, taken
        // from this build's own "completion <shell>" output.
        std::string script = env.root + "/completion." + shellName;
        env.writeFile(script, env.run({"completion", shellName}).out);
        std::string test = env.root + "/test." + shellName;
        env.writeFile(test, snippet);
        // The build directory is prepended and the rest of PATH is kept, so the script reaches
        // this binary while the shell and standard tools still resolve.
        env.env["PATH"] = buildDir() + ":" + std::getenv("PATH");
        // The snippet finds the script through $SCRIPT; the test file itself only sources it.
        env.env["SCRIPT"] = script;
        // runProgram is used instead of env.run, because the program started here is the shell,
        // not the CLI.
        auto r = runProgram({shellName, test});
        return r.out;
    }

    // Builds a single shell command: cd into workDir, then env with each non-empty variable, the
    // settings-directory variable and HOME, then the single-quoted argv with stderr merged into
    // stdout. It reads the pipe to EOF and returns the exit code with an empty err, since stderr
    // is already part of out.
    e2e::RunResult runProgram(const std::vector<std::string>& argv) {
        std::string command;
        // Single quotes keep each argument, such as a path with spaces, as one word.
        for (const auto& a : argv) command += "'" + a + "' ";
        command += "2>&1";
        std::string out;
        std::string prefix = "cd '" + env.workDir + "' && env";
        // Variables with empty values are left out of the child's environment entirely.
        for (const auto& [k, v] : env.env)
            if (!v.empty()) prefix += " '" + k + "=" + v + "'";
        // The settings directory and HOME point into the test environment, so the shell and the
        // program it runs see only the test's settings.
        prefix += " QUILLMAR_SETTINGS_DIR='" + env.settingsDir + "' HOME='" + env.home + "' ";
        FILE* pipe = popen((prefix + command).c_str(), "r");
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        // pclose returns a wait status, not an exit code; WEXITSTATUS extracts the code.
        int status = pclose(pipe);
        return {WEXITSTATUS(status), out, ""};
    }

    // Set by run when the shell is missing; tests must check it after each run call.
    bool skipped = false;
};

// complete_line sets COMP_LINE and COMP_POINT to the line's end, calls the script's completion
// function and prints COMPREPLY with a '|' after each entry. Bash shows names without
// descriptions. The last snippet line prints the registration, checking -o default and -F.
TEST_F(ShellScript, Bash) {
    auto out = run("bash",
                   "source \"$SCRIPT\"\n"
                   "complete_line() { COMP_LINE=$1; COMP_POINT=${#1}; __quillmar_complete; printf '%s|' \"${COMPREPLY[@]}\"; echo; }\n"
                   "complete_line 'quillmar vers'\n"
                   "complete_line 'quillmar version --he'\n"
                   "complete_line 'quillmar completion '\n"
                   "complete -p quillmar\n");
    // The skip happens here, after run, because only the test body can end the test.
    if (skipped) GTEST_SKIP() << "bash is not installed";
    EXPECT_EQ(out,
              "version|\n"
              "--help|\n"
              "bash|fish|powershell|zsh|\n"
              "complete -o default -F __quillmar_complete quillmar\n");
}

// Stubs compdef, _describe, compadd and _files so the script can be sourced outside zsh's
// completion system, with its calls printed instead of acted on. The _describe stub prints the
// array named by its fourth argument, through the (P) flag, joined by '|'. Each entry reads
// name:description.
TEST_F(ShellScript, Zsh) {
    auto out = run("zsh",
                   "compdef() { :; }\n"
                   "_describe() { local -a items; items=(\"${(@P)4}\"); print -r -- \"describe: ${(j:|:)items}\"; }\n"
                   "compadd() { print -r -- \"compadd: $*\"; }\n"
                   "_files() { print -r -- files; }\n"
                   "source \"$SCRIPT\"\n"
                   "words=(quillmar vers); CURRENT=2; _quillmar\n"
                   "words=(quillmar completion ''); CURRENT=3; _quillmar\n");
    // Skips only after run has reported the shell missing.
    if (skipped) GTEST_SKIP() << "zsh is not installed";
    EXPECT_EQ(out,
              "describe: version:Print the version of Quillmar CLI\n"
              "describe: bash:Generate the autocompletion script for bash|fish:Generate the autocompletion script for "
              "fish|powershell:Generate the autocompletion script for powershell|zsh:Generate the autocompletion "
              "script for zsh\n");
}

// `complete -C` asks fish for the completions of a whole command line; each result prints as name,
// tab, description.
TEST_F(ShellScript, Fish) {
    auto out = run("fish",
                   "source $SCRIPT\n"
                   "complete -C 'quillmar vers'\n"
                   "complete -C 'quillmar completion z'\n");
    if (skipped) GTEST_SKIP() << "fish is not installed";
    EXPECT_EQ(out,
              "version\tPrint the version of Quillmar CLI\n"
              "zsh\tGenerate the autocompletion script for zsh\n");
}

}  // namespace

namespace {

// Every command of the tree, reached through the completion of its parent.
std::vector<std::vector<std::string>> commandTree(TestEnv& env, std::vector<std::string> path = {}) {
    // Paths are collected depth-first, so each command is followed directly by its descendants.
    std::vector<std::vector<std::string>> found;
    std::vector<std::string> args = {"__complete"};
    args.insert(args.end(), path.begin(), path.end());
    // The trailing empty word asks for every candidate at the next position.
    args.push_back("");
    auto r = env.run(args);
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        // Skips blank lines, the directive line starting with ':', and lines beginning with
        // _activeHelp_.
        if (line.empty() || line[0] == ':' || line.rfind("_activeHelp_", 0) == 0) continue;
        auto child = path;
        // The command name is the text before the tab; a line without a tab is taken whole,
        // because find yields npos.
        child.push_back(line.substr(0, line.find('\t')));
        // "help" is skipped because it completes command names, so descending into it would walk
        // the tree again. Long flags are skipped because they are not commands.
        if (child.back() == "help" || child.back().rfind("--", 0) == 0) continue;
        found.push_back(child);
        // Leaves answer no subcommands; groups recurse.
        for (auto& grandchild : commandTree(env, child)) found.push_back(grandchild);
    }
    // For a root with subcommands a and b, where a has x, the result is {a}, {a,x}, {b}.
    return found;
}

// For every command reached through completion, --help must exit 0, show its full path under USAGE
// and end with the standard footer. Each alias listed in the help, put in place of the last word,
// must give exactly the same help text.
TEST(CommandTree, EveryCommandHasHelpAndEveryAliasResolves) {
    TestEnv env;
    auto commands = commandTree(env);
    // This guard keeps a broken completion, which would find few or no commands, from letting the
    // loop pass without checking anything.
    ASSERT_GT(commands.size(), 5u);
    for (const auto& path : commands) {
        auto args = path;
        args.push_back("--help");
        auto help = env.run(args);
        std::string joined;
        // joined puts a space before each word; {"event","create"} gives " event create", which
        // must follow the program name in USAGE.
        for (const auto& word : path) joined += " " + word;
        EXPECT_EQ(help.status, 0) << joined;
        EXPECT_NE(help.out.find("\nUSAGE\n  quillmar" + joined), std::string::npos) << joined << "\n" << help.out;
        EXPECT_TRUE(help.out.ends_with("Use \"quillmar help <command>\" for more information about a command.\n"));

        auto aliasesAt = help.out.find("\nALIASES\n  ");
        if (aliasesAt == std::string::npos) continue;
        // 11 is the length of the marker "\nALIASES\n  ": one newline, seven letters, one newline
        // and two spaces.
        auto start = aliasesAt + 11;
        // The alias list runs to the end of that line; commas separate the aliases.
        std::string aliases = help.out.substr(start, help.out.find('\n', start) - start);
        std::istringstream list(aliases);
        std::string alias;
        while (std::getline(list, alias, ',')) {
            while (!alias.empty() && alias[0] == ' ') alias.erase(0, 1);
            auto aliasArgs = path;
            // Only the last word is replaced, so a subcommand's alias is tried under its parent's
            // real name.
            aliasArgs.back() = alias;
            aliasArgs.push_back("--help");
            EXPECT_EQ(env.run(aliasArgs).out, help.out) << alias;
        }
    }
}

}  // namespace
