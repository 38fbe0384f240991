// The command shell as users meet it: help, usage errors, exit statuses.
#include <gtest/gtest.h>

#include <sstream>

#include "expected_output.h"
#include "harness.h"

using e2e::TestEnv;
using e2e::kRed;
using e2e::kReset;

namespace {

// Closing line of every help page; kListHelp ends with it, and the root help is checked to end
// with it after a blank line.
const std::string kFooter = "Use \"quillmar help <command>\" for more information about a command.\n";

// Full help of list, which must be byte-identical whether reached through help, -h, or help with a
// trailing word, and which an unknown flag reprints on stderr after the error line.
const std::string kListHelp =
    "Print a list of all available projects\n\n"
    "USAGE\n  quillmar list [flags]\n\n"
    "DESCRIPTION\n  Print a list of all available projects\n\n"
    "FLAGS\n"
    "    -h, --help        help for list\n"
    "        --jq string   Filter the JSON result with a jq expression; each\n"
    "                      result on its own line (implies --json).\n"
    "        --json        Print the result as one JSON document.\n\n" +
    kFooter;

TEST(Shell, VersionPrintsTheVersion) {
    TestEnv env;
    // version writes only the version and a newline to stdout, leaves stderr empty and exits 0.
    auto r = env.run({"version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1.3.6\n");
    EXPECT_EQ(r.err, "");
}

TEST(Shell, VersionHelpIsTheSubcommandLayout) {
    TestEnv env;
    auto r = env.run({"version", "--help"});
    // A leaf command's --help uses the same layout as list: summary, USAGE, a DESCRIPTION that may
    // differ from the summary, FLAGS with the shared --jq and --json entries, then the footer.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "Print the version of Quillmar CLI\n\n"
              "USAGE\n  quillmar version [flags]\n\n"
              "DESCRIPTION\n  Prints the version of Quillmar CLI then quits.\n\n"
              "FLAGS\n"
              "    -h, --help        help for version\n"
              "        --jq string   Filter the JSON result with a jq expression; each\n"
              "                      result on its own line (implies --json).\n"
              "        --json        Print the result as one JSON document.\n\n" +
                  kFooter);
}

TEST(Shell, HelpOfACommandViaTheHelpCommand) {
    TestEnv env;
    // The third case shows that extra words after the command name in help are ignored rather than
    // rejected; the failure message prints only the first two words, so it reads the same as the
    // first case.
    for (auto args : std::vector<std::vector<std::string>>{{"help", "list"}, {"list", "-h"}, {"help", "list", "x"}}) {
        auto r = env.run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, kListHelp) << args[0] << " " << args[1];
    }
}

TEST(Shell, GroupCommandsAndUnknownWordsShowRootHelp) {
    TestEnv env;
    // With no arguments the root help is printed; only its opening is checked, and the whole
    // output then serves as the reference for the loop below.
    auto plain = env.run({});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out.rfind("Analyze PHP performance with the Quillmar CLI\n\nUSAGE\n  quillmar <command> [<args>...]\n", 0), 0u);
    // An unknown command word, --help, help and help of an unknown command all print that same
    // root help with status 0 and nothing on stderr.
    for (auto args : std::vector<std::vector<std::string>>{{"foo"}, {"--help"}, {"help"}, {"help", "foo"}}) {
        auto r = env.run(args);
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_EQ(r.out, plain.out) << args[0];
        EXPECT_EQ(r.err, "");
    }
}

TEST(Shell, RootHelpSectionOrderDependsOnSettings) {
    TestEnv env;
    // Without a settings file GETTING STARTED comes before CORE COMMANDS and lists init first.
    auto before = env.run({});
    auto gettingStarted = before.out.find("GETTING STARTED\n");
    auto core = before.out.find("CORE COMMANDS\n");
    ASSERT_NE(gettingStarted, std::string::npos);
    ASSERT_NE(core, std::string::npos);
    EXPECT_LT(gettingStarted, core);
    EXPECT_NE(before.out.find("GETTING STARTED\n  init              Set up the Quillmar CLI for your project\n"), std::string::npos);

    // Writing any settings file, here with an empty object for the rest, is what reverses the
    // section order checked below.
    env.writeSettings("http://127.0.0.1:9", nlohmann::json::object());
    auto after = env.run({});
    EXPECT_LT(after.out.find("CORE COMMANDS\n"), after.out.find("GETTING STARTED\n"));
    EXPECT_NE(after.out.find("ADDITIONAL COMMANDS\n"), std::string::npos);
    // The completion summary wraps onto an indented continuation line, which the names helper
    // below has to skip.
    EXPECT_NE(after.out.find("  version           Print the version of Quillmar CLI\n"
                             "  help              Help about any command\n"
                             "  mcp               Serve the data commands to AI agents over MCP\n"
                             "  completion        Generate the autocompletion script for the specified\n"
                             "                    shell\n\n"),
              std::string::npos);
    EXPECT_TRUE(after.out.ends_with("\n\n" + kFooter));

    // The whole tree, in its sections and order.
    auto names = [](const std::string& help, const std::string& heading) {
        // Collects the first word of each entry line under a heading, stopping at the first blank
        // line, each followed by a space, so every expected string ends in a space.
        std::string listed;
        auto at = help.find(heading + "\n");
        std::istringstream lines(help.substr(at + heading.size() + 1));
        std::string line;
        // Entry lines start with exactly two spaces and continuation lines with more, so line[2]
        // != ' ' keeps "  version   Print..." as "version " and drops "                    shell".
        while (std::getline(lines, line) && !line.empty())
            if (line.rfind("  ", 0) == 0 && line[2] != ' ') listed += line.substr(2, line.find(' ', 2) - 2) + " ";
        return listed;
    };
    EXPECT_EQ(names(after.out, "CORE COMMANDS"),
              "list project service observation incident transaction error non-fatal slow-sql run ");
    EXPECT_EQ(names(after.out, "GETTING STARTED"), "init import skill ");
    EXPECT_EQ(names(after.out, "ADDITIONAL COMMANDS"), "event trace tracepoint cache version help mcp completion ");
}

TEST(Shell, RootHelpEnvironmentAndExamples) {
    TestEnv env;
    auto r = env.run({"help"});
    EXPECT_NE(r.out.find("ENVIRONMENT VARIABLES\n"
                         "  These variables can be used in a non-interactive setup:\n\n"
                         "  QUILLMAR_SETTINGS_DIR    override the directory used for imported cli settings\n"
                         "  QUILLMAR_INIT_API_TOKEN  cli token used by \"quillmar init\" instead of prompting\n"
                         "  QUILLMAR_INIT_PROJECT    project name used by \"quillmar init\" instead of prompting\n"
                         "  QUILLMAR_APIKEY          project api key used when validating php cli profiling setup\n\n"
                         "EXAMPLES\n  $ quillmar init\n  $ quillmar import <token>\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("  $ quillmar event create acme/myproject42 release \"Deployed v1.7.5\"\n\n" + kFooter),
              std::string::npos);
}

TEST(Shell, ColoursFollowNoColorAndTerm) {
    TestEnv env;
    struct Case {
        std::string noColor, term;
        bool styled;
    };
    for (const auto& c : std::vector<Case>{{"", "", true}, {"1", "", false}, {"0", "", false},
                                           {e2e::kSetEmpty, "", true}, {"", "dumb", false}, {"", "xterm-dumb", true}}) {
        // Styling is on by default; NO_COLOR with any value, "0" included, turns it off, while
        // kSetEmpty (set but empty, unlike the unset "" case) keeps it on; TERM turns it off only
        // when exactly "dumb", not when it merely contains it.
        env.env["NO_COLOR"] = c.noColor;
        env.env["TERM"] = c.term;
        auto r = env.run({"version", "--help"});
        EXPECT_EQ(r.out.find("\x1b[1mUSAGE\x1b[0m") != std::string::npos, c.styled) << c.noColor << "/" << c.term;
        EXPECT_EQ(r.out.find("\x1b[2m") != std::string::npos, c.styled);
        auto bad = env.run({"version", "--bogus"});
        // In every case, styled or not, the error line still starts with kRed, so these variables
        // do not affect the colour of errors.
        EXPECT_EQ(bad.err.rfind(kRed + "Error: unknown flag: --bogus" + kReset + "\n\n", 0), 0u);
    }
}

TEST(Shell, UnknownFlagPrintsErrorThenUsageOnStderr) {
    TestEnv env;
    // An unknown flag exits 1 with nothing on stdout; stderr holds the red error line, a blank
    // line, then the command's full help.
    auto r = env.run({"list", "--bogus"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, kRed + "Error: unknown flag: --bogus" + kReset + "\n\n" + kListHelp);
}

TEST(Shell, ParserMessages) {
    TestEnv env;
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Only the first stderr line is compared; "-hx" shows that combined short flags are read one
    // at a time, so h passes and x is reported as "-x".
    for (const auto& c : std::vector<Case>{
             {{"list", "extra"}, "unknown command \"extra\" for \"quillmar list\""},
             {{"version", "-x"}, "unknown shorthand flag: \"x\" in -x"},
             {{"version", "-hx"}, "unknown shorthand flag: \"x\" in -x"},
             {{"help", "--nope=1"}, "unknown flag: --nope"},
             {{"version", "--help=maybe"},
              "invalid argument \"maybe\" for \"-h, --help\" flag: strconv.ParseBool: parsing \"maybe\": invalid syntax"},
         }) {
        auto r = env.run(c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), kRed + "Error: " + c.message + kReset) << c.message;
    }
}

TEST(Shell, ListWithoutSettingsPrintsTheNotice) {
    TestEnv env;
    auto r = env.run({"list"});
    // Status 10 sets missing settings apart from usage errors (status 1); the notice goes to
    // stdout and the error to stderr, after a leading blank line.
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.out,
              "You must import profiling settings before listing projects.\n"
              "Visit https://app.quillmar.io/user/cli-import-settings to continue\n"
              "Follow the instructions on the webpage to import your settings.\n");
    EXPECT_EQ(r.err, "\n" + kRed + "Error: Cannot find settings file" + kReset + "\n");
}

}  // namespace
