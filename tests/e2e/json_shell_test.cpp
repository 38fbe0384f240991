// The machine-readable side of the shell: help --json against the help
// texts, --json on the small commands, --jq.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "json_checks.h"

using e2e::TestEnv;
using nlohmann::ordered_json;

namespace {

// Splits a path such as "quillmar tracepoint create" into the arguments after the program name,
// here {"tracepoint", "create"}; the bare program name gives an empty list.
std::vector<std::string> pathWords(const std::string& path) {
    std::vector<std::string> words;
    std::istringstream in(path);
    std::string word;
    in >> word;  // the program's own name
    while (in >> word) words.push_back(word);
    return words;
}

}  // namespace

// Cross-checks help --json against the text help: top-level commands must appear in the root
// help's indented list, and every deeper command's own --help must show its use line, the start of
// its long text and each of its flags.
TEST(JsonShell, HelpJsonListsEveryCommandAndFlagTheHelpTextsShow) {
    TestEnv env;
    ordered_json doc = e2e::jsonOutput(env.run({"help", "--json"}));
    ASSERT_TRUE(doc["commands"].is_array());

    std::set<std::string> paths;
    const std::string rootHelp = env.run({"--help"}).out;
    for (const auto& command : doc["commands"]) {
        const std::string path = command["path"];
        paths.insert(path);
        std::vector<std::string> words = pathWords(path);
        // The root's help (also that of `help`) is the list of commands.
        if (words.size() == 1) {
            EXPECT_NE(rootHelp.find("  " + words[0] + " "), std::string::npos) << path;
        }
        // The root and help itself are skipped here, because their text is the root help already
        // checked above.
        if (words.empty() || words == std::vector<std::string>{"help"}) continue;
        words.push_back("--help");
        auto help = env.run(words);
        ASSERT_EQ(help.status, 0) << path;
        EXPECT_NE(help.out.find("  " + command["use"].get<std::string>() + "\n"), std::string::npos) << path;
        if (!command["long"].get<std::string>().empty()) {
            // Only the first 20 characters of the long text are searched for.
            EXPECT_NE(help.out.find(command["long"].get<std::string>().substr(0, 20)), std::string::npos) << path;
        }
        for (const auto& flag : command["flags"])
            EXPECT_NE(help.out.find("--" + flag["name"].get<std::string>()), std::string::npos)
                << path << " --" << flag["name"];
    }

    // Every command that shows data takes --json.
    const std::vector<std::string> dataCommands = {
        "list", "project", "service", "transaction", "trace show", "trace span", "trace call", "tracepoint list",
        "tracepoint show", "tracepoint create", "event list", "event show", "event create", "incident list",
        "incident show", "observation list", "observation show", "error list", "error show", "non-fatal list",
        "non-fatal show", "slow-sql list", "slow-sql show", "skill", "version", "run"};
    for (const auto& name : dataCommands) {
        // ASSERT stops at the first data command that is not listed, before the end iterator would
        // be dereferenced below.
        auto found = std::find_if(doc["commands"].begin(), doc["commands"].end(),
                                  [&](const auto& c) { return c["path"] == "quillmar " + name; });
        ASSERT_NE(found, doc["commands"].end()) << name;
        EXPECT_EQ((*found)["json"], true) << name;
    }
    EXPECT_TRUE(paths.count("quillmar help"));
    EXPECT_FALSE(paths.count("quillmar __complete")) << "hidden commands stay out";

    std::set<std::string> statuses;
    for (const auto& entry : doc["exitStatuses"]) statuses.insert(entry["status"].get<std::string>());
    // Compared as strings so that the range entry "1-255" can sit beside the single statuses.
    EXPECT_EQ(statuses, (std::set<std::string>{"0", "1", "2", "3", "4", "10", "12", "13", "14", "141", "1-255"}));
}

TEST(JsonShell, HelpJsonOfOneCommandDescribesItsFlags) {
    TestEnv env;
    // Naming a command after help --json narrows commands to that one entry.
    ordered_json doc = e2e::jsonOutput(env.run({"help", "--json", "tracepoint", "create"}));
    ASSERT_EQ(doc["commands"].size(), 1u);
    const auto& create = doc["commands"][0];
    EXPECT_EQ(create["path"], "quillmar tracepoint create");
    EXPECT_EQ(create["runnable"], true);
    // Returns the named flag, or a null value when none matches, so a missing flag fails the
    // comparisons below instead of throwing.
    auto flag = [&](const std::string& name) {
        for (const auto& f : create["flags"])
            if (f["name"] == name) return f;
        return ordered_json();
    };
    EXPECT_EQ(flag("duration-minutes")["shorthand"], "d");
    EXPECT_EQ(flag("duration-minutes")["type"], "int");
    // Defaults keep their JSON type: the number 60 here, and the boolean false for json.
    EXPECT_EQ(flag("duration-minutes")["default"], 60);
    EXPECT_EQ(flag("json")["type"], "bool");
    EXPECT_EQ(flag("json")["default"], false);

    ordered_json run = e2e::jsonOutput(env.run({"help", "--json", "run"}));
    const auto& format = *std::find_if(run["commands"][0]["flags"].begin(), run["commands"][0]["flags"].end(),
                                       [](const auto& f) { return f["name"] == "format"; });
    EXPECT_EQ(format["default"], "text");
    // values lists the choices of an enumerated flag, in order.
    EXPECT_EQ(format["values"], ordered_json::parse(R"(["text","json"])"));
}

TEST(JsonShell, VersionAndParserFailures) {
    TestEnv env;
    EXPECT_EQ(e2e::jsonOutput(env.run({"version", "--json"})), ordered_json::parse(R"({"version":"1.3.6"})"));
    // Failures found before the flags were read are JSON too, without usage help.
    e2e::expectJsonError(env.run({"version", "--bogus", "--json"}), 1, "unknown flag: --bogus");
    // A stray positional argument after --json is an unknown command and exits 1, like the unknown
    // flag.
    e2e::expectJsonError(env.run({"list", "--json", "extra"}), 1, "unknown command \"extra\" for \"quillmar list\"");
    // Settings missing: the data commands' status 10.
    auto missing = env.run({"list", "--json"});
    // With no settings written in this environment, list stops with status 10 and still reports
    // its failure as JSON.
    EXPECT_EQ(missing.status, 10);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(ordered_json::parse(missing.err)["error"]["exitStatus"], 10);
}

TEST(JsonShell, JqFiltersTheDocumentAndPrintsStringsRaw) {
    TestEnv env;
    // --jq applies the expression to the document --json would print: strings print raw, other
    // values print as compact JSON, one result per line, and no result prints nothing.
    auto version = env.run({"version", "--jq", ".version"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, "1.3.6\n");

    auto statuses = env.run({"help", "--jq", R"(.exitStatuses[] | select(.status == "10" or .status == "12") | .status)"});
    EXPECT_EQ(statuses.out, "10\n12\n");
    auto values = env.run({"help", "run", "--jq", R"(.commands[0].flags[] | select(.name == "format") | .values, .default)"});
    EXPECT_EQ(values.out, "[\"text\",\"json\"]\ntext\n");
    EXPECT_EQ(env.run({"version", "--jq", "empty"}).out, "");

    // An expression that does not compile fails before the command runs;
    // one that fails while running fails after it.
    for (const std::string& expression : {std::string(".["), std::string(".version | error(\"boom\")")}) {
        auto bad = env.run({"version", "--jq", expression});
        EXPECT_EQ(bad.status, 1);
        EXPECT_EQ(bad.out, "");
        auto error = ordered_json::parse(bad.err)["error"];
        EXPECT_EQ(error["exitStatus"], 1);
        EXPECT_TRUE(error["message"].get<std::string>().starts_with("jq: error")) << error;
    }
}
