// `help --man DIR`: a manual page for every command help lists, written
// from the declarations.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "harness.h"
#include "json_checks.h"

using e2e::TestEnv;

namespace {

// Gathers only the entry names, not full paths, one level deep. They go in a set, so comparing
// them with the expected pages ignores order. std::filesystem::directory_iterator throws if the
// directory cannot be opened.
std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

TEST(ManPages, OnePagePerListedCommandWithWhatItsDeclarationSays) {
    TestEnv env;
    // Pinning SOURCE_DATE_EPOCH fixes the date written into each page's .TH header, so the
    // expected header line below does not depend on the day the test runs.
    env.env["SOURCE_DATE_EPOCH"] = "1714521600";
    const std::string dir = env.root + "/share/man/man1";
    // The pages are written first. The help --json call below then lists the commands they must
    // match, and written holds the paths the command reports under manPages.
    auto written = e2e::jsonOutput(env.run({"help", "--man", dir, "--json"}));

    std::set<std::string> expected;
    const auto help = e2e::jsonOutput(env.run({"help", "--json"}));
    for (const auto& command : help["commands"]) {
        std::string name = command["path"].get<std::string>();
        // A command path is made of space-separated words, so "quillmar trace show" becomes the
        // file name quillmar-trace-show.1.
        std::replace(name.begin(), name.end(), ' ', '-');
        expected.insert(name + ".1");
    }
    EXPECT_EQ(filesIn(dir), expected);
    EXPECT_EQ(written["manPages"].size(), expected.size());
    // The root command's page is reported first, ahead of every subcommand's page.
    EXPECT_EQ(written["manPages"][0], dir + "/quillmar.1");

    struct Case {
        std::string page;
        std::string line;
    };
    // Each fragment must appear verbatim in the roff source: hyphens are escaped as \-, and bold
    // and italic are written as \fB and \fI, closed by \fR. The multi-line fragments also fix
    // where lines break, such as between a default and its range.
    for (const auto& c : std::vector<Case>{
             {"quillmar.1", R"(.TH "QUILLMAR" "1" "2024-05-01" "quillmar 1.3.6" "Quillmar Manual")"},
             {"quillmar.1", R"(\fBquillmar\fR <command> [<args>...])"},
             {"quillmar.1", ".SS \"GETTING STARTED\""},
             {"quillmar.1", R"(\fBQUILLMAR_SETTINGS_DIR\fR)"},
             {"quillmar.1", R"(.BR quillmar\-trace (1),)"},
             {"quillmar-trace-show.1", R"(quillmar\-trace\-show \- Render the CLI trace summary for a previously)"},
             {"quillmar-trace-show.1", R"(\fBquillmar trace show\fR <trace\-id> [flags])"},
             {"quillmar-trace-show.1", R"(\fB\-\-call\-limit\fR \fIint\fR)"},
             {"quillmar-trace-show.1", "Default: 50.\nAt least 0."},
             {"quillmar-trace-show.1", R"(\fB141\fR)"},
             {"quillmar-trace-show.1", R"(.BR quillmar\-trace (1))"},
             {"quillmar-tracepoint-create.1", R"(\fB\-d\fR, \fB\-\-duration\-minutes\fR \fIint\fR)"},
             {"quillmar-tracepoint-create.1", R"(Default: "until\-first".)"},
             {"quillmar-incident-list.1", "One of: \\fBopen\\fR,\n\\fBclosed\\fR,\n\\fBall\\fR."},
             {"quillmar-run.1", "Default: 1.\nFrom 1 to 20."},
             {"quillmar-run.1", "May be given more than once."},
             {"quillmar-run.1", R"(    quillmar run [acme/myproject42] php script.php arg1)"},
             {"quillmar-error.1", ".SH ALIASES\nerrors\n"},
             {"quillmar-event-create.1", ".SH EXAMPLES\n.RS 4\n.nf\nquillmar event create \\-m 15"},
         }) {
        // The search covers the whole page text, and the failure message names both the page and
        // the missing fragment.
        EXPECT_NE(env.readFile(dir + "/" + c.page).find(c.line), std::string::npos) << c.page << ": " << c.line;
    }
}

TEST(ManPages, ACommandsPagesReplaceTheOldOnesAndNothingElse) {
    TestEnv env;
    const std::string dir = env.root + "/man";
    // One stale page of a listed command and one page of no command: the first must be overwritten
    // and the second left alone.
    env.writeFile(dir + "/quillmar-trace-show.1", "old\n");
    env.writeFile(dir + "/other.1", "kept\n");
    // Naming trace limits the pages to that command and its subcommands. Without --json, each
    // written path is printed on its own line, with the parent first.
    auto r = env.run({"help", "--man", dir, "trace"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, dir + "/quillmar-trace.1\n" + dir + "/quillmar-trace-call.1\n" + dir +
                         "/quillmar-trace-export.1\n" + dir + "/quillmar-trace-show.1\n" + dir +
                         "/quillmar-trace-span.1\n");
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"other.1", "quillmar-trace.1", "quillmar-trace-call.1",
                                                   "quillmar-trace-export.1", "quillmar-trace-show.1",
                                                   "quillmar-trace-span.1"}));
    EXPECT_NE(env.readFile(dir + "/quillmar-trace-show.1"), "old\n");
    EXPECT_EQ(e2e::modeOf(dir + "/quillmar-trace.1"), 0644u);
}

TEST(ManPages, ADirectoryThatCannotBeWrittenIsRefused) {
    TestEnv env;
    env.writeFile(env.root + "/file", "x");
    struct Case {
        std::string dir;
        int status;
        std::string error;
    };
    // An empty directory is a usage error with status 1. A path under a regular file fails mkdir
    // with Not a directory, and /proc refuses new directories; both give status 3.
    for (const auto& c : std::vector<Case>{
             {"", 1, "Error: --man needs a directory"},
             {env.root + "/file/man", 3,
              "Error: writing the manual pages failed: mkdir " + env.root + "/file/man: Not a directory"},
             {"/proc/quillmar-man", 3,
              "Error: writing the manual pages failed: mkdir /proc/quillmar-man: No such file or directory"},
         }) {
        auto r = env.run({"help", "--man", c.dir});
        EXPECT_EQ(r.status, c.status) << c.dir;
        // A refusal writes nothing to standard output.
        EXPECT_EQ(r.out, "") << c.dir;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

}  // namespace
