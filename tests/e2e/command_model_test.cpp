// What every front end reads from the command declarations: the exit
// statuses the documents list, the follow-up commands the views suggest, and
// the tool schemas of the MCP server.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "follow_up_walk.h"
#include "json_checks.h"
#include "loopback_server.h"
#include "mcp_session.h"
#include "sandbox.h"

using nlohmann::ordered_json;

namespace {

std::string readSource(const std::string& path) {
    std::ifstream in(e2e::sourceDir() + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of the section under `heading` (up to the next heading).
std::vector<std::string> sectionLines(const std::string& text, const std::string& heading) {
    std::vector<std::string> lines;
    // The search includes the line feeds around the heading, so it matches a whole line, and the
    // text starts just after the heading's line; any later line starting with # ends the section,
    // whatever its level.
    std::istringstream in(text.substr(text.find("\n" + heading + "\n") + heading.size() + 2));
    std::string line;
    while (std::getline(in, line) && !line.starts_with("#")) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(CommandModel, TheExitStatusTablesOfTheDocumentsAreTheProgramsOwn) {
    e2e::TestEnv env;
    std::set<std::string> program;
    const ordered_json help = e2e::jsonOutput(env.run({"help", "--json"}));
    // Statuses are strings, so that the range 1-255 fits in the same set as the single numbers.
    for (const auto& entry : help["exitStatuses"]) program.insert(entry["status"]);
    EXPECT_EQ(program, (std::set<std::string>{"0", "1", "2", "3", "4", "10", "12", "13", "14", "141", "1-255"}));

    std::set<std::string> readme;
    // Matches a table row whose first cell is a number or a range such as 1-255; header and
    // separator rows do not match.
    const std::regex row(R"(^\| (\d+(-\d+)?) \| .+ \|$)");
    for (const auto& line : sectionLines(readSource("README.md"), "## Exit statuses")) {
        std::smatch match;
        if (std::regex_match(line, match, row)) readme.insert(match[1]);
    }
    EXPECT_EQ(readme, program);

    std::set<std::string> skill;
    const std::regex item(R"(^- (\d+): .+)");
    for (const auto& line : sectionLines(readSource("src/skill/SKILL.md"), "## Exit statuses")) {
        std::smatch match;
        if (std::regex_match(line, match, item)) skill.insert(match[1]);
        // The skill document states the range as a sentence, not as an item, so that sentence
        // counts as 1-255.
        if (line.starts_with("- `run` otherwise exits with the profiled command's own status")) skill.insert("1-255");
    }
    EXPECT_EQ(skill, program);
}

// Every tool's input schema is its command's declaration as help --json
// shows it: the named arguments (all but a repeated one), the flags a program
// can set, their types, defaults, allowed values and ranges.
TEST(CommandModel, ToolSchemasAreTheCommandDeclarations) {
    e2e::TestEnv env;
    const ordered_json help = e2e::jsonOutput(env.run({"help", "--json"}));
    auto session = mcp_session::serve(env, mcp_session::requestLine(1, "tools/list"));
    const ordered_json tools = session.result(1)["tools"];
    size_t compared = 0;
    for (const auto& tool : tools) {
        const std::string name = tool["name"];
        if (name == "run_url" || name == "jq") continue;  // not commands of their own
        std::string path = "quillmar " + name;
        // A tool name such as trace_show becomes the command path quillmar trace show.
        std::replace(path.begin(), path.end(), '_', ' ');
        const auto command = std::find_if(help["commands"].begin(), help["commands"].end(),
                                          [&](const ordered_json& c) { return c["path"] == path; });
        ASSERT_NE(command, help["commands"].end()) << name;

        ordered_json properties = ordered_json::object();
        std::vector<std::string> required;
        std::set<std::string> flagNames;
        for (const auto& flag : (*command)["flags"]) flagNames.insert(flag["name"]);
        for (const auto& argument : (*command)["arguments"]) {
            // A repeated argument gets no property; project_name is offered as project, and dashes
            // become underscores.
            if (argument["presence"] == "variadic") continue;
            std::string property = argument["name"];
            if (property == "project_name") property = "project";
            std::replace(property.begin(), property.end(), '-', '_');
            // A flag of the same name is the property.
            if (flagNames.count(property)) continue;
            properties[property] = {{"type", "string"}};
            if (argument["presence"] == "required") required.push_back(property);
        }
        for (const auto& flag : (*command)["flags"]) {
            const std::string flagName = flag["name"];
            // help, json, jq, string arrays and flags marked commandLineOnly get no property.
            if (flagName == "help" || flagName == "json" || flagName == "jq" || flag["type"] == "stringArray" ||
                flag.value("commandLineOnly", false))
                continue;
            const std::string type = flag["type"];
            // bool maps to boolean, int to integer, and any other type to string.
            ordered_json schema = {{"type", type == "bool" ? "boolean" : type == "int" ? "integer" : "string"}};
            // An empty default of a string flag is left out of the schema; every other default is
            // kept.
            if (!(type == "string" && flag["default"] == "")) schema["default"] = flag["default"];
            // Where a flag has toolValues, they take the place of values as the enum.
            if (flag.contains("values")) schema["enum"] = flag.value("toolValues", flag["values"]);
            if (flag.contains("minimum")) schema["minimum"] = flag["minimum"];
            if (flag.contains("maximum")) schema["maximum"] = flag["maximum"];
            properties[flagName] = schema;
        }

        ordered_json offered = tool["inputSchema"]["properties"];
        for (auto& [property, schema] : offered.items()) {
            // Every offered property needs a non-empty description, which is then removed, since
            // the expected schema has none.
            EXPECT_FALSE(schema.value("description", "").empty()) << name << " " << property;
            schema.erase("description");
        }
        EXPECT_EQ(offered, properties) << name;
        // A tool without a required list must match an empty one; required names follow the
        // arguments' declaration order.
        EXPECT_EQ(tool["inputSchema"].value("required", ordered_json::array()), ordered_json(required)) << name;
        ++compared;
    }
    // At least 25 tools must be compared, so an empty or shrunken tools list cannot pass.
    EXPECT_GE(compared, 25u);
}

// Against the sandbox's story: every follow-up command a view suggests, as
// the words of its document, runs through the real parser and succeeds.
TEST(CommandModel, EveryFollowUpOfEveryViewRuns) {
    quillmar::sandbox::LoopbackServer server;
    // The sandbox answers the program's requests through the loopback server; the settings below
    // point the program at its base URL for the project acme/shop.
    quillmar::sandbox::Sandbox sandbox(server.server(), {"test-token", server.baseUrl(), 1760003460});
    server.start();
    e2e::TestEnv env;
    env.writeSettings(server.baseUrl(), nlohmann::json::object(), "acme/shop");

    // The walk starts from every list and top-level view and returns one entry for each view it
    // ran, with its words, its result and its parsed document.
    const auto visited = e2e::walkFollowUps(env,
                                            {{"list"}, {"project"}, {"service", "web"}, {"error", "list", "--status=all"},
                                             {"non-fatal", "list"}, {"slow-sql", "list"},
                                             {"incident", "list", "--status=all"},
                                             {"observation", "list", "--status=all"}, {"event", "list"},
                                             {"tracepoint", "list"}},
                                            120);
    for (const auto& view : visited) {
        EXPECT_EQ(view.result.status, 0) << e2e::commandLine(view.words) << "\n" << view.result.err;
        // A view whose output is not a JSON object with followUps has nothing more to check.
        if (!view.document.is_object() || !view.document.contains("followUps")) continue;
        for (const auto& followUp : view.document["followUps"]) {
            // Each follow-up is a list of words: the program name and at least one more.
            ASSERT_GE(followUp.size(), 2u) << e2e::commandLine(view.words);
            EXPECT_EQ(followUp[0], "quillmar") << e2e::commandLine(view.words);
        }
    }
    const size_t ran = visited.size();
    // At least 20 views must have run, so a walk that stops early fails.
    EXPECT_GE(ran, 20u);
}
