/*
 * Builds the tool list from the command tree. Each available command that runs, takes --json and
 * --jq, and does not stop at its first positional word becomes a data tool, named by its path
 * joined with underscores. run, when the root has it, is offered only as run_url, and the jq tool
 * closes the list. Input schemas come from the offered arguments and flags. Output schemas come
 * from the members a command says its document holds, plus an error member. argumentProperty,
 * offeredArguments and offeredAsProperty are shared with the call path, so the schema a client
 * sees matches how its arguments are applied.
 */
#include "commands/mcp/tool_catalogue.h"

#include <algorithm>
#include <cctype>

#include "util/strings.h"

namespace quillmar::commands::mcp {

namespace {

// A command whose words name a program to run (`run`) is offered only as
// run_url.
bool showsData(const cli::Command& command) {
    return command.isAvailable() && command.runnable() && command.findFlag("json") && command.findFlag("jq") &&
           !command.stopAtFirstPositional;
}

std::vector<std::string> pathOf(const cli::Command& command) {
    std::vector<std::string> words;
    // Walks up the parents to the root, inserting each name at the front, so a command two levels
    // down gives its parent's name and then its own.
    for (const cli::Command* at = &command; !at->isRoot(); at = at->parent()) words.insert(words.begin(), at->name());
    return words;
}

std::string describeArgument(const cli::Argument& argument) {
    if (!argument.description.empty()) return argument.description;
    const std::string property = argumentProperty(argument.name);
    if (property == "project") {
        return argument.presence == cli::Presence::Required
                   ? "Project name (organization/project)."
                   : "Project name (organization/project); defaults to the project configured for the working "
                     "directory.";
    }
    // Any other property becomes a short sentence: for example, trace_id gives "Trace id.".
    std::string text = property;
    std::replace(text.begin(), text.end(), '_', ' ');
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text + ".";
}

Json flagSchema(const cli::Flag& flag) {
    Json schema = Json::object();
    switch (flag.type) {
        case cli::FlagType::String:
            schema["type"] = "string";
            // An empty default string is left out of the schema rather than advertised.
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
    // toolValues, when present, take the place of the allowed values. Allowed values become an
    // enum only when the flag enforces them, so a merely suggested list does not restrict the
    // client.
    if (!flag.toolValues.empty()) {
        schema["enum"] = flag.toolValues;
    } else if (!flag.allowed.empty() && flag.valuesEnforced) {
        schema["enum"] = flag.allowed;
    }
    if (flag.minimum) schema["minimum"] = *flag.minimum;
    if (flag.maximum) schema["maximum"] = *flag.maximum;
    return schema;
}

Json objectSchema(Json properties, const std::vector<std::string>& required) {
    Json schema = Json::object();
    schema["type"] = "object";
    schema["properties"] = std::move(properties);
    if (!required.empty()) schema["required"] = required;
    // This matches callTool, which refuses any argument the schema does not list.
    schema["additionalProperties"] = false;
    return schema;
}

// What a failed call holds instead of the document (`--json`'s error object).
Json failureSchema() {
    Json properties = Json::object();
    properties["message"] = Json{{"type", "string"}};
    properties["exitStatus"] = Json{{"type", "integer"}};
    Json schema = Json::object();
    schema["type"] = "object";
    schema["description"] = "Present instead of the document when the command failed.";
    schema["properties"] = std::move(properties);
    schema["required"] = Json::array({"message", "exitStatus"});
    return schema;
}

// The members of the command's document, described by its view's writer.
Json outputSchema(const cli::Command& command) {
    Json properties = Json::object();
    // A command that does not describe its document still gets an object schema, holding only the
    // error member.
    if (command.documentMembers) properties = command.documentMembers();
    // A document may hold an error member of its own (the backend's answer
    // to tracepoint create).
    if (properties.contains("error")) properties["error"] = Json{{"anyOf", {properties["error"], failureSchema()}}};
    else properties["error"] = failureSchema();
    Json schema = Json::object();
    schema["type"] = "object";
    schema["properties"] = std::move(properties);
    return schema;
}

std::string describeCommand(const cli::Command& command) {
    if (command.longText.empty() || command.longText == command.shortText) return command.shortText;
    return command.shortText + "\n\n" + command.longText;
}

Tool dataTool(const cli::Command& command) {
    Tool tool;
    tool.path = pathOf(command);
    // A path of two words, alpha and beta, gives alpha_beta.
    tool.name = join(tool.path, "_");

    Json properties = Json::object();
    std::vector<std::string> required;
    // Arguments whose property is also a flag name were already dropped by offeredArguments, so a
    // flag below cannot overwrite an argument's property.
    for (const cli::Argument* argument : offeredArguments(command)) {
        const std::string property = argumentProperty(argument->name);
        properties[property] = Json{{"type", "string"}, {"description", describeArgument(*argument)}};
        if (argument->presence == cli::Presence::Required) required.push_back(property);
    }
    for (const cli::Flag* flag : command.sortedFlags())
        if (offeredAsProperty(*flag)) properties[flag->name] = flagSchema(*flag);

    Json annotations = Json::object();
    annotations["title"] = command.commandPath();
    // Only a command that changes data loses the read-only hint, and it is then marked as not
    // destructive.
    annotations["readOnlyHint"] = !command.changesData;
    if (command.changesData) annotations["destructiveHint"] = false;

    tool.definition["name"] = tool.name;
    tool.definition["description"] = describeCommand(command);
    tool.definition["inputSchema"] = objectSchema(std::move(properties), required);
    tool.definition["outputSchema"] = outputSchema(command);
    tool.definition["annotations"] = std::move(annotations);
    return tool;
}

// Profiles one URL with curl: the only way the server runs a program, and
// never one the caller names.
Tool runUrlTool(const cli::Command& run) {
    Tool tool;
    tool.name = kRunUrlTool;
    tool.path = {"run"};
    tool.profilesUrl = true;

    Json properties = Json::object();
    // This pattern lets clients check the address up front: an http or https scheme in any letter
    // case, followed by no whitespace. callTool still checks the address itself with
    // checkProfiledUrl.
    properties["url"] = Json{{"type", "string"},
                             {"pattern", "^[Hh][Tt][Tt][Pp][Ss]?://[^\\s]+$"},
                             {"description", "The http or https address to request."}};
    properties["project"] =
        Json{{"type", "string"}, {"description", describeArgument({"project", cli::Presence::Optional, {}})}};
    for (const std::string& name : runUrlFlags())
        if (const cli::Flag* flag = run.findFlag(name)) properties[name] = flagSchema(*flag);

    Json annotations = Json::object();
    annotations["title"] = "quillmar run curl";
    annotations["readOnlyHint"] = true;
    annotations["openWorldHint"] = true;

    tool.definition["name"] = tool.name;
    tool.definition["description"] =
        "Profile one request to a URL: requests it with curl, with the headers that start the profiler, waits for "
        "the trace and returns its summary (as `quillmar run --json [flags] [project] curl <url>` does).";
    tool.definition["inputSchema"] = objectSchema(std::move(properties), {"url"});
    // The output schema is run's, because the call runs that command.
    tool.definition["outputSchema"] = outputSchema(run);
    tool.definition["annotations"] = std::move(annotations);
    return tool;
}

// Asking for less: another tool's document through a jq filter.
Tool jqTool(const std::vector<Tool>& tools) {
    Tool tool;
    tool.name = kJqTool;

    Json names = Json::array();
    // The list holds every tool collected so far, so the schema offers every tool but this one.
    for (const Tool& other : tools) names.push_back(other.name);
    Json properties = Json::object();
    properties["tool"] = Json{{"type", "string"}, {"enum", std::move(names)}, {"description", "The tool to run."}};
    properties["arguments"] =
        Json{{"type", "object"}, {"description", "The arguments of that tool, as its input schema describes them."}};
    properties["filter"] = Json{{"type", "string"},
                                {"description", "A jq expression applied to the tool's document, such as "
                                                "'.errors | map({id, occurrences})'."}};

    Json results = Json::object();
    results["type"] = "array";
    results["description"] = "Every result of the filter, in order.";
    Json output = Json::object();
    output["type"] = "object";
    // The results array has no item schema, because a filter's outputs may be any JSON value.
    output["properties"] = Json{{"results", std::move(results)}, {"error", failureSchema()}};

    Json annotations = Json::object();
    annotations["title"] = "quillmar <command> --jq";
    annotations["readOnlyHint"] = true;

    tool.definition["name"] = tool.name;
    tool.definition["description"] =
        "Run another tool and keep only what a jq filter selects from its document (as `quillmar <command> --jq "
        "<filter>` does): the results are the filter's outputs as JSON values. Use it to ask for less than a "
        "whole document.";
    tool.definition["inputSchema"] = objectSchema(std::move(properties), {"tool", "filter"});
    tool.definition["outputSchema"] = std::move(output);
    tool.definition["annotations"] = std::move(annotations);
    return tool;
}

void collectDataTools(const cli::Command& command, std::vector<Tool>& tools) {
    if (showsData(command)) tools.push_back(dataTool(command));
    for (const auto& child : command.children()) collectDataTools(*child, tools);
}

}  // namespace

// The same list serves the run_url schema and the call that copies these flags onto run.
const std::vector<std::string>& runUrlFlags() {
    static const std::vector<std::string> flags{"sampling", "budget", "repeat", "wait"};
    return flags;
}

// project_name and project both become project. Other names have dashes turned into underscores,
// so trace-id gives trace_id.
std::string argumentProperty(const std::string& argument) {
    if (argument == "project_name" || argument == "project") return "project";
    std::string name = argument;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

bool offeredAsProperty(const cli::Flag& flag) {
    // Hidden and command-line-only flags are left out, along with array flags and help, json and
    // jq. The result is always the JSON document, and filtering is the jq tool's job.
    return !flag.hidden && !flag.commandLineOnly && flag.type != cli::FlagType::StringArray && flag.name != "help" && flag.name != "json" &&
           flag.name != "jq";
}

std::vector<const cli::Argument*> offeredArguments(const cli::Command& command) {
    std::vector<const cli::Argument*> offered;
    for (const cli::Argument& argument : command.arguments) {
        // Variadic arguments are never offered.
        if (argument.presence == cli::Presence::Variadic) continue;
        // A flag of the same name says the same thing, and wins.
        if (command.findFlag(argumentProperty(argument.name))) continue;
        offered.push_back(&argument);
    }
    return offered;
}

std::vector<Tool> toolCatalogue(const cli::Command& root) {
    std::vector<Tool> tools;
    collectDataTools(root, tools);
    if (const cli::Command* run = root.findChild("run")) tools.push_back(runUrlTool(*run));
    // Sorting by name keeps the order the same from run to run.
    std::sort(tools.begin(), tools.end(), [](const Tool& a, const Tool& b) { return a.name < b.name; });
    // The tools in a fixed order (clients keep the list), jq last: its
    // schema names all the others.
    tools.push_back(jqTool(tools));
    return tools;
}

}  // namespace quillmar::commands::mcp
