#include "commands/mcp/tool_catalogue.h"

#include <algorithm>
#include <cctype>

#include "util/strings.h"

namespace quillmar::commands::mcp {

namespace {

// What a program has no use for: help, and the output switches the server
// sets itself. A repeatable flag has no single-word value; no data command
// has one.
bool offeredAsProperty(const cli::Flag& flag) {
    return !flag.hidden && flag.type != cli::FlagType::StringArray && flag.name != "help" && flag.name != "json" &&
           flag.name != "jq";
}

// A command whose words name a program to run (`run`) is offered only as
// run_url.
bool showsData(const cli::Command& command) {
    return command.isAvailable() && command.runnable() && command.findFlag("json") && command.findFlag("jq") &&
           !command.stopAtFirstPositional;
}

std::vector<std::string> commandWordsOf(const cli::Command& command) {
    std::vector<std::string> words;
    for (const cli::Command* at = &command; !at->isRoot(); at = at->parent()) words.insert(words.begin(), at->name());
    return words;
}

bool isProject(const std::string& property) { return property == "project"; }

std::string describePositional(const PositionalProperty& positional) {
    if (isProject(positional.property)) {
        return positional.required ? "Project name (organization/project)."
                                   : "Project name (organization/project); defaults to the project configured for "
                                     "the working directory.";
    }
    std::string text = positional.property;
    std::replace(text.begin(), text.end(), '_', ' ');
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text + ".";
}

// The positional arguments named by a use line such as
// "show [project_name] <tracepoint_id> [flags]"; repeated ones are left out.
std::vector<PositionalProperty> positionalsOf(const cli::Command& command) {
    std::vector<PositionalProperty> positionals;
    std::vector<std::string> tokens = splitFields(command.use);
    for (size_t i = 1; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (token == "[flags]" || token.find("...") != std::string::npos || token.size() < 3) continue;
        const bool required = token.front() == '<' && token.back() == '>';
        const bool optional = token.front() == '[' && token.back() == ']';
        if (!required && !optional) continue;
        const std::string property = positionalPropertyName(token.substr(1, token.size() - 2));
        // A flag of the same name says the same thing, and wins.
        if (command.findFlag(property)) continue;
        positionals.push_back({property, required});
    }
    return positionals;
}

Json flagSchema(const cli::Command& command, const cli::Flag& flag) {
    Json schema = Json::object();
    switch (flag.type) {
        case cli::FlagType::String:
            schema["type"] = "string";
            if (!flag.defaultString.empty()) schema["default"] = flag.defaultString;
            break;
        case cli::FlagType::Bool:
            schema["type"] = "boolean";
            schema["default"] = flag.defaultBool;
            break;
        case cli::FlagType::Int:
            schema["type"] = "integer";
            schema["default"] = flag.defaultInt;
            break;
        case cli::FlagType::StringArray:
            schema["type"] = "array";
            schema["items"] = Json{{"type", "string"}};
            break;
    }
    schema["description"] = flag.usage;
    if (!flag.allowed.empty() && flag.valuesEnforced) schema["enum"] = flag.allowed;
    if (flag.minimum) schema["minimum"] = *flag.minimum;
    if (flag.maximum) schema["maximum"] = *flag.maximum;
    return schema;
}

Json objectSchema(Json properties, const std::vector<std::string>& required) {
    Json schema = Json::object();
    schema["type"] = "object";
    schema["properties"] = std::move(properties);
    if (!required.empty()) schema["required"] = required;
    schema["additionalProperties"] = false;
    return schema;
}

std::string describeCommand(const cli::Command& command) {
    if (command.longText.empty() || command.longText == command.shortText) return command.shortText;
    return command.shortText + "\n\n" + command.longText;
}

Tool dataTool(const cli::Command& command) {
    Tool tool;
    tool.commandWords = commandWordsOf(command);
    tool.name = join(tool.commandWords, "_");
    tool.positionals = positionalsOf(command);

    Json properties = Json::object();
    std::vector<std::string> required;
    for (const auto& positional : tool.positionals) {
        properties[positional.property] = Json{{"type", "string"}, {"description", describePositional(positional)}};
        if (positional.required) required.push_back(positional.property);
    }
    for (const cli::Flag* flag : command.sortedFlags()) {
        if (!offeredAsProperty(*flag)) continue;
        properties[flag->name] = flagSchema(command, *flag);
        tool.flagProperties.push_back(flag->name);
    }

    Json annotations = Json::object();
    annotations["title"] = command.commandPath();
    annotations["readOnlyHint"] = !command.changesData;
    if (command.changesData) annotations["destructiveHint"] = false;

    tool.definition["name"] = tool.name;
    tool.definition["description"] = describeCommand(command);
    tool.definition["inputSchema"] = objectSchema(std::move(properties), required);
    tool.definition["annotations"] = std::move(annotations);
    return tool;
}

// Profiles one URL with curl: the only way the server runs a program, and
// never one the caller names.
Tool runUrlTool() {
    Tool tool;
    tool.name = kRunUrlTool;
    tool.commandWords = {"run"};
    tool.profilesUrl = true;
    tool.positionals = {{"project", false}, {"url", true}};

    Json properties = Json::object();
    properties["url"] = Json{{"type", "string"},
                             {"pattern", "^[Hh][Tt][Tt][Pp][Ss]?://[^\\s]+$"},
                             {"description", "The http or https address to request."}};
    properties["project"] =
        Json{{"type", "string"}, {"description", describePositional(PositionalProperty{"project", false})}};

    Json annotations = Json::object();
    annotations["title"] = "quillmar run curl";
    annotations["readOnlyHint"] = true;
    annotations["openWorldHint"] = true;

    tool.definition["name"] = tool.name;
    tool.definition["description"] =
        "Profile one request to a URL: requests it with curl, with the headers that start the profiler, waits for "
        "the trace and returns its summary (as `quillmar run --json [project] curl <url>` does).";
    tool.definition["inputSchema"] = objectSchema(std::move(properties), {"url"});
    tool.definition["annotations"] = std::move(annotations);
    return tool;
}

void collectDataTools(const cli::Command& command, std::vector<Tool>& tools) {
    if (showsData(command)) tools.push_back(dataTool(command));
    for (const auto& child : command.children()) collectDataTools(*child, tools);
}

}  // namespace

std::string positionalPropertyName(const std::string& argument) {
    if (argument == "project_name" || argument == "project") return "project";
    std::string name = argument;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

std::vector<Tool> toolCatalogue(const cli::Command& root) {
    std::vector<Tool> tools;
    collectDataTools(root, tools);
    if (root.findChild("run")) tools.push_back(runUrlTool());
    std::sort(tools.begin(), tools.end(), [](const Tool& a, const Tool& b) { return a.name < b.name; });
    return tools;
}

}  // namespace quillmar::commands::mcp
