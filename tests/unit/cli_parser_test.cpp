/*
 * Exercises the CLI parser and help formatter by running `executeCommand` on small command trees
 * and reading back flag values, positional words, selected command and errors. The shared `Tree`
 * holds a `tracepoint` group with a `create` subcommand, plus a `run` command that stops reading
 * flags at its first positional word. The cases cover long, short, grouped and `=`-joined flags,
 * integer prefixes, repeatable flags, argument-count rules, help for group commands, options bound
 * through `Declare`, and flag-usage wrapping. Flag values stay on a `Command` after a run, so most
 * cases build a fresh tree or call `resetFlags` between runs.
 */
#include <gtest/gtest.h>

#include "cli/context.h"
#include "cli/declare.h"
#include "cli/help.h"
#include "cli/parser.h"

using namespace quillmar::cli;

namespace {

// A run function that keeps the positional words it was given.
RunFunction recordArgs(std::vector<std::string>& seen) {
    // `seen` is captured by reference, so the vector must outlive the command. Returning no view
    // means nothing is rendered to the output.
    return [&seen](Command&, const std::vector<std::string>& args, Context&) -> ViewPtr {
        seen = args;
        return nullptr;
    };
}

void noHelp(Command&, quillmar::term::Output&) {}

// Each test builds its own `Tree` because parsed flag values stay on its commands after `exec`.
struct Tree {
    Command root{"quillmar", "root"};
    Command* group;
    Command* create;
    Command* run;
    std::vector<std::string> seen;
    quillmar::term::Output out_;

    Tree() {
        group = &root.addCommand("tracepoint", "group");
        group->aliases = {"tracepoints"};
        // Only the first word of the usage string names the command: the cases type `create`, and
        // `[flags] <project> <transaction>` are usage text.
        create = &group->addCommand("create [flags] <project> <transaction>", "create");
        create->args = ArgsRule::exactly(2);
        create->addIntFlag("time", 't', 0, "time");
        create->addIntFlag("minutes", 'm', 0, "minutes");
        create->addStringFlag("environment", 'e', "", "env");
        create->addBoolFlag("verbose", 'v', false, "verbose");
        create->addBoolFlag("quiet", 'q', false, "quiet");
        // Setting both `time` and `minutes` on one line is refused with the group message checked
        // in `Errors`.
        create->markMutuallyExclusive({"time", "minutes"});
        create->run = recordArgs(seen);
        run = &root.addCommand("run", "run");
        run->args = ArgsRule::any();
        // Once `run` reaches its first positional word, every later word, flags included, goes to
        // the run function.
        run->stopAtFirstPositional = true;
        run->addStringFlag("format", 0, "text", "format");
        run->addStringArrayFlag("budget", 'b', "budget");
        run->run = recordArgs(seen);
    }

    ExecuteResult exec(std::vector<std::string> words) {
        // Cleared first, so a run that fails before its run function is called leaves `seen`
        // empty, which `Errors` relies on.
        seen.clear();
        return executeCommand(root, words, noHelp, out_);
    }
};

// The prefixes `0x10` give 16, `0b101` gives 5, `-t=010` gives 8 (a leading zero means octal) and
// `0o17` gives 15. Flags may come before the subcommand (`-e stage create`), and the value word is
// not taken for a command name. After `--`, words such as `-p` and `--time` are positional, while
// a lone `-` is always positional.
TEST(CliParser, FlagGrammar) {
    struct Case {
        std::vector<std::string> words;
        int64_t time;
        std::string environment;
        bool verbose, quiet;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {{"tracepoint", "create", "p", "t", "--time=5", "-e", "prod"}, 5, "prod", false, false, {"p", "t"}},
        {{"tracepoint", "create", "--time", "0x10", "p", "-eprod", "t"}, 16, "prod", false, false, {"p", "t"}},
        {{"tracepoints", "create", "-vq", "-t", "0b101", "p", "t"}, 5, "", true, true, {"p", "t"}},
        {{"tracepoint", "create", "-t=010", "-e=x", "--", "-p", "--time"}, 8, "x", false, false, {"-p", "--time"}},
        {{"tracepoint", "-e", "stage", "create", "p", "t", "-t", "0o17"}, 15, "stage", false, false, {"p", "t"}},
        {{"tracepoint", "create", "--verbose=false", "-", "t"}, 0, "", false, false, {"-", "t"}},
    };
    for (const auto& c : cases) {
        Tree tree;
        auto result = tree.exec(c.words);
        ASSERT_FALSE(result.error) << result.error->Error();
        EXPECT_EQ(result.selected, tree.create);
        // Where no `-t` is given, the flag keeps its default of 0.
        EXPECT_EQ(tree.create->findFlag("time")->intValue, c.time);
        EXPECT_EQ(tree.create->findFlag("environment")->stringValue, c.environment);
        EXPECT_EQ(tree.create->findFlag("verbose")->boolValue, c.verbose);
        EXPECT_EQ(tree.create->findFlag("quiet")->boolValue, c.quiet);
        EXPECT_EQ(tree.seen, c.args);
    }
}

// Empty values are kept (`-b ""`). After `curl`, the first positional word, the trailing `--budget
// y` is handed to `run` as arguments and not collected. `resetFlags` then empties the collected
// values.
TEST(CliParser, RepeatableFlagCollectsEveryValueInOrder) {
    Tree tree;
    auto result = tree.exec({"run", "--budget", "wall=1s", "--budget=sql=2ms", "-bx=1", "-b", "", "curl", "--budget", "y"});
    ASSERT_FALSE(result.error) << result.error->Error();
    const Flag& budget = *tree.run->findFlag("budget");
    EXPECT_EQ(budget.arrayValue, (std::vector<std::string>{"wall=1s", "sql=2ms", "x=1", ""}));
    EXPECT_EQ(tree.seen, (std::vector<std::string>{"curl", "--budget", "y"}));
    tree.run->resetFlags();
    EXPECT_TRUE(budget.arrayValue.empty());
}

// Each parse error comes back with a leading newline, exit status 1 and the usage flag set, and
// the run function is never reached. In a grouped `-vz` only the unknown letter is named. A
// grouped `-vt` fails because `t` is last and has no value left. The exclusive-group message lists
// the set flags as `[minutes time]`, not in declaration order.
TEST(CliParser, Errors) {
    struct Case {
        std::vector<std::string> words;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"tracepoint", "create", "p", "t", "--nope"}, "unknown flag: --nope"},
        {{"tracepoint", "create", "p", "t", "-vz"}, "unknown shorthand flag: \"z\" in -z"},
        {{"tracepoint", "create", "p", "t", "--time"}, "flag needs an argument: --time"},
        {{"tracepoint", "create", "p", "t", "-vt"}, "flag needs an argument: \"t\" in -t"},
        {{"tracepoint", "create", "p", "t", "-t", "abc"},
         "invalid argument \"abc\" for \"-t, --time\" flag: strconv.ParseInt: parsing \"abc\": invalid syntax"},
        {{"tracepoint", "create", "p", "t", "-t", "99999999999999999999"},
         "invalid argument \"99999999999999999999\" for \"-t, --time\" flag: strconv.ParseInt: parsing "
         "\"99999999999999999999\": value out of range"},
        {{"tracepoint", "create", "p"}, "accepts 2 arg(s), received 1"},
        {{"tracepoint", "create", "p", "t", "-t", "500", "-m", "64"},
         "if any flags in the group [time minutes] are set none of the others can be; [minutes time] were all set"},
    };
    for (const auto& c : cases) {
        Tree tree;
        auto result = tree.exec(c.words);
        ASSERT_TRUE(result.error) << c.message;
        EXPECT_EQ(result.error->Error(), "\n" + c.message);
        EXPECT_EQ(result.error->ExitStatus(), 1);
        EXPECT_TRUE(result.error->Usage());
        EXPECT_TRUE(tree.seen.empty());
    }
}

// A flag is returned only when the word ends in a value-taking flag with no value attached. So
// `-vqe` gives `environment` and `-vt` gives `time`, while `-eprod`, `-e=prod` and `-ve=x` give
// none. Unknown letters (`-vz`, `-ze`), bare `-`/`--` and positional words give none either.
TEST(CliParser, FlagTakingNextWord) {
    Tree tree;
    const std::pair<std::string, std::string> cases[] = {
        {"--environment", "environment"}, {"--environment=x", ""}, {"--verbose", ""}, {"--nope", ""},
        {"-e", "environment"},            {"-eprod", ""},          {"-e=prod", ""},   {"-vqe", "environment"},
        {"-vt", "time"},                  {"-ve=x", ""},           {"-vz", ""},       {"-ze", ""},
        {"-", ""},                        {"--", ""},              {"p", ""},
    };
    for (const auto& [word, name] : cases) {
        Flag* flag = flagTakingNextWord(*tree.create, word);
        EXPECT_EQ(flag ? flag->name : "", name) << word;
    }
}

// A runnable root with a `create` subcommand: both spellings consume `create` as the value of
// `-e`, so the root itself runs with `p` and the subcommand is never selected.
TEST(CliParser, ValueOfGroupedShorthandsNamesNoSubcommand) {
    quillmar::term::Output out_;
    Command root{"quillmar", "root"};
    root.args = ArgsRule::any();
    root.addBoolFlag("verbose", 'v', false, "verbose");
    root.addStringFlag("environment", 'e', "", "env");
    std::vector<std::string> seen;
    root.run = recordArgs(seen);
    std::vector<std::string> unused;
    root.addCommand("create", "create").run = recordArgs(unused);
    for (const auto& words : std::vector<std::vector<std::string>>{{"-ve", "create", "p"}, {"-v", "-e", "create", "p"}}) {
        // The same root is reused, so the flags are cleared before each line.
        root.resetFlags();
        auto result = executeCommand(root, words, noHelp, out_);
        ASSERT_FALSE(result.error) << result.error->Error();
        EXPECT_EQ(result.selected, &root);
        EXPECT_EQ(root.findFlag("environment")->stringValue, "create");
        EXPECT_EQ(seen, std::vector<std::string>{"p"});
    }
}

// `validateArgs` throws `ParseError` on a bad count. `none()` with a word reports it as an unknown
// command under the path `quillmar x`. `any()` accepts nine words without an exception, so the
// expected message is empty.
TEST(CliParser, ArgumentRules) {
    Command root{"quillmar", "root"};
    auto& cmd = root.addCommand("x", "x");
    struct Case {
        ArgsRule rule;
        size_t count;
        std::string message;
    };
    for (const auto& c : std::vector<Case>{{ArgsRule::atMost(1), 2, "accepts at most 1 arg(s), received 2"},
                                           {ArgsRule::range(1, 2), 0, "accepts between 1 and 2 arg(s), received 0"},
                                           {ArgsRule::range(3, 4), 5, "accepts between 3 and 4 arg(s), received 5"},
                                           {ArgsRule::exactly(1), 0, "accepts 1 arg(s), received 0"},
                                           {ArgsRule::none(), 1, "unknown command \"a\" for \"quillmar x\""},
                                           {ArgsRule::any(), 9, ""}}) {
        cmd.args = c.rule;
        std::vector<std::string> args(c.count, "a");
        try {
            validateArgs(cmd, args);
            EXPECT_EQ(c.message, "");
        } catch (const ParseError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

// `-s`, `--format` and `x` after `curl` are passed through untouched, and `format` keeps the
// `json` given before `curl`.
TEST(CliParser, RunStopsAtFirstPositional) {
    Tree tree;
    auto result = tree.exec({"run", "--format", "json", "curl", "-s", "--format", "x", "https://a"});
    ASSERT_FALSE(result.error);
    EXPECT_EQ(tree.seen, (std::vector<std::string>{"curl", "-s", "--format", "x", "https://a"}));
    EXPECT_EQ(tree.run->findFlag("format")->stringValue, "json");
}

// Each line ends in help and no error: no words at the root, an unknown word at the root or under
// `tracepoint`, and `run -h`. The help lambda captures nothing and reaches the count through a
// static pointer.
TEST(CliParser, GroupCommandsShowHelpWhateverFollows) {
    Tree tree;
    int helpShown = 0;
    static int* counter;
    counter = &helpShown;
    for (auto words : std::vector<std::vector<std::string>>{{}, {"foo"}, {"tracepoint", "foo"}, {"run", "-h"}}) {
        auto result = executeCommand(tree.root, words, [](Command&, quillmar::term::Output&) { ++*counter; }, tree.out_);
        EXPECT_FALSE(result.error);
    }
    EXPECT_EQ(helpShown, 4);
}

// The declarations bind flags and named arguments to the fields of a
// command's options: optional arguments take the words beyond the required
// ones from the left, a flag's absence stays visible where it matters.
TEST(CliParser, DeclaredFlagsAndArgumentsFillTheOptions) {
    struct Options {
        std::string project, id;
        std::string status;
        int64_t page = 0;
        bool verbose = false;
        std::optional<std::string> method;
        std::vector<std::string> budgets;
    };
    struct Case {
        std::vector<std::string> words;
        std::string project, id, status, method;
        int64_t page;
        size_t budgets;
    };
    // In the first case a single word fills the required `id`, so `project` stays empty, while
    // `status` (`open`) and `page` (1) take their declared defaults and `method` stays empty. In
    // the second case two words fill `project` then `id`, and `--method=` counts as given even
    // with an empty value.
    const std::vector<Case> cases = {
        {{"show", "42"}, "", "42", "open", "", 1, 0},
        {{"show", "acme/shop", "42", "--status=all", "--page", "3", "--method=", "-b", "a", "-b", "b"},
         "acme/shop", "42", "all", "(given)", 3, 2},
    };
    for (const auto& c : cases) {
        Command root{"quillmar", "root"};
        Command& show = root.addCommand("show [project_name] <id>", "show");
        Declare<Options> declare(show);
        declare.argument(&Options::project, "project_name", Presence::Optional);
        declare.argument(&Options::id, "id", Presence::Required);
        declare.flag(&Options::status, "status", 0, "open", "status").oneOf({"open", "all"}, "bad status");
        declare.flag(&Options::page, "page", 0, 1, "page");
        declare.flag(&Options::verbose, "verbose", 'v', false, "verbose");
        declare.flag(&Options::method, "method", 0, "method");
        declare.flag(&Options::budgets, "budget", 'b', "budget");
        Options seen;
        declare.run([&seen](const Options& options, Context&) -> ViewPtr {
            seen = options;
            return nullptr;
        });
        // Declaring one optional and one required argument gives the command a range rule, here
        // one to two words.
        EXPECT_EQ(show.args.kind, ArgsRule::Range);
        quillmar::term::Output out;
        auto result = executeCommand(root, c.words, noHelp, out);
        ASSERT_FALSE(result.error) << result.error->Error();
        EXPECT_EQ(seen.project, c.project);
        EXPECT_EQ(seen.id, c.id);
        EXPECT_EQ(seen.status, c.status);
        EXPECT_EQ(seen.page, c.page);
        EXPECT_EQ(seen.method ? "(given)" : "", c.method);
        EXPECT_EQ(seen.budgets.size(), c.budgets);
    }
}

// Underscores are accepted only right after a base prefix (`0x_1F` gives 31), while `1_000` and
// `0x1__F` are refused. `08` is refused as octal, and `017` gives 15. The int64 minimum is
// accepted but its positive counterpart overflows. `reason` is printed only to explain a failed
// case.
TEST(CliParser, IntegerPrefixes) {
    struct Case {
        std::string text;
        std::optional<int64_t> value;
    };
    for (const auto& c : std::vector<Case>{{"0", 0},        {"-12", -12},       {"+7", 7},     {"0x1F", 31},
                                           {"0X1f", 31},    {"017", 15},        {"0o17", 15},  {"0b11", 3},
                                           {"1_000", {}},   {"0x_1F", 31},      {"0x1__F", {}}, {"08", {}},
                                           {"", {}},        {"0x", {}},         {"1.5", {}},   {"-9223372036854775808", INT64_MIN},
                                           {"9223372036854775808", {}}}) {
        std::string reason;
        EXPECT_EQ(parseInteger(c.text, &reason), c.value) << c.text << " " << reason;
    }
}

// Flags are listed by name, with `help` added by `ensureHelpFlag`. String defaults are shown
// quoted, int defaults bare, and a false bool default not at all. Descriptions wrap within 80
// columns and continue at the description column, and an embedded newline starts a new line. With
// the longer `-d, --description string`, the description column moves right to fit it.
TEST(CliHelp, FlagUsagesAlignAndWrap) {
    Command cmd{"init", "x"};
    cmd.addStringFlag("endpoint", 0, "https://app.quillmar.io", "Quillmar endpoint to import data from.");
    cmd.addBoolFlag("reinitialize", 0, false,
                    "Select a new default Quillmar project\nUpdate the CLI token via: quillmar import $newToken");
    cmd.addIntFlag("minutes", 'm', 60, "Time range in minutes");
    cmd.ensureHelpFlag();
    EXPECT_EQ(flagUsages(cmd),
              "      --endpoint string   Quillmar endpoint to import data from. (default\n"
              "                          \"https://app.quillmar.io\")\n"
              "  -h, --help              help for init\n"
              "  -m, --minutes int       Time range in minutes (default 60)\n"
              "      --reinitialize      Select a new default Quillmar project\n"
              "                          Update the CLI token via: quillmar import $newToken\n");

    Command wide{"x", "x"};
    wide.addStringFlag("description", 'd', "",
                       "A long help text that certainly does not fit into the eighty columns that are available here");
    EXPECT_EQ(flagUsages(wide),
              "  -d, --description string   A long help text that certainly does not fit\n"
              "                             into the eighty columns that are available here\n");
}

// Whitespace alone gives no lines. `aaa bbb` fills width 7 exactly, and a word wider than the
// width keeps a line of its own.
TEST(CliHelp, WrapTextFillsGreedily) {
    EXPECT_EQ(wrapText("  ", 10), std::vector<std::string>{});
    EXPECT_EQ(wrapText("short", 10), std::vector<std::string>{"short"});
    EXPECT_EQ(wrapText("aaa bbb ccc ddd", 7), (std::vector<std::string>{"aaa bbb", "ccc ddd"}));
    EXPECT_EQ(wrapText("aaaaaaaaaa b", 5), (std::vector<std::string>{"aaaaaaaaaa", "b"}));
}

}  // namespace
