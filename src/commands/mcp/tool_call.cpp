/*
 * Turns a tools/call request into a run of the CLI command the tool stands for. callTool finds the
 * tool and checks each given argument's type against the tool's input schema. For the jq tool it
 * calls callTool again for the named tool and filters that tool's document. Otherwise it builds a
 * fresh command tree, sets flags and positional words from the arguments, and hands them to
 * runCommand. Argument and command failures become results with isError set; only a bad name or an
 * unknown tool throws RpcError.
 */
#include "commands/mcp/tool_call.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "backend/settings.h"
#include "backend/url.h"
#include "cli/context.h"
#include "cli/parser.h"
#include "cli/root.h"
#include "term/jq_filter.h"
#include "term/json_document.h"
#include "term/output.h"
#include "util/strings.h"

namespace quillmar::commands::mcp {

namespace {

// Checks a value against the type its schema names.
Status checkArgument(const std::string& name, const Json& schema, const Json& value) {
    // A schema without a type counts as a string. Any type not matched below, such as integer,
    // falls through to the integer check.
    const std::string type = schema.value("type", "string");
    if (type == "string") {
        if (!value.is_string()) return Error{fmt::format("Argument \"{}\" must be a string.", name)};
        return success();
    }
    if (type == "boolean") {
        if (!value.is_boolean()) return Error{fmt::format("Argument \"{}\" must be true or false.", name)};
        return success();
    }
    if (type == "object") {
        if (!value.is_object()) return Error{fmt::format("Argument \"{}\" must be an object.", name)};
        return success();
    }
    if (type == "array") {
        // Only lists of strings pass, and an empty array passes too.
        const bool strings = value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& item) {
                                 return item.is_string();
                             });
        if (!strings) return Error{fmt::format("Argument \"{}\" must be a list of strings.", name)};
        return success();
    }
    // An integer fits when it is signed, or unsigned and no larger than the int64 maximum. For
    // example, 9223372036854775808 arrives unsigned and is refused, and a float such as 3.0 is
    // never an integer.
    const bool fits = value.is_number_integer() &&
                      !(value.is_number_unsigned() &&
                        value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
    if (!fits) return Error{fmt::format("Argument \"{}\" must be an integer.", name)};
    return success();
}

// Sets a flag as the parser would have from the same value.
void setFlag(cli::Flag& flag, const Json& value) {
    // Each get relies on callTool having already checked the value against the flag's schema type.
    // Setting changed makes the flag count as given.
    switch (flag.type) {
        case cli::FlagType::String:
            flag.stringValue = value.get<std::string>();
            break;
        case cli::FlagType::Bool: flag.boolValue = value.get<bool>(); break;
        case cli::FlagType::Int: flag.intValue = value.get<int64_t>(); break;
        case cli::FlagType::StringArray:
            for (const Json& item : value) flag.arrayValue.push_back(item.get<std::string>());
            break;
    }
    flag.changed = true;
}

// An absolute http or https address, which curl cannot read as an option.
Status checkProfiledUrl(const std::string& text) {
    // Spaces, control bytes and DEL are refused before parsing, so the address holds no
    // whitespace.
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
    auto parts = backend::url::parseUrl(text);
    if (!plain || !parts || (parts->scheme != "http" && parts->scheme != "https") || parts->host.empty())
        return Error{"Argument \"url\" must be an http or https address, such as https://example.com/path."};
    return success();
}

// run takes its first word as the project only when it is a configured one,
// and as the program to run otherwise; so nothing else may get there.
Status checkConfiguredProject(const std::string& project) {
    // Without global settings, no project is refused here.
    auto settings = backend::GetGlobalSettings();
    if (settings && settings->Applications.count(project) == 0)
        return Error{fmt::format("Your profiling settings do not contain a project with name '{}'.", project)};
    return success();
}

Json textContent(const std::string& text) { return Json{{"type", "text"}, {"text", text}}; }

Json toolError(const std::string& message) {
    Json result = Json::object();
    result["content"] = Json::array({textContent(message)});
    result["isError"] = true;
    return result;
}

Json commandFailure(const cli::CommandError& error) {
    // The trimmed message serves both as the text content and, together with the exit status, as
    // the error object that failureSchema describes.
    const std::string message(trimSpace(error.Error()));
    Json result = toolError(message);
    result["structuredContent"] = Json{{"error", Json{{"message", message}, {"exitStatus", error.ExitStatus()}}}};
    return result;
}

// Runs the command with the flags already set and `args` as its positional
// words; its view's JSON document is the result.
Json runCommand(cli::Command& command, const std::vector<std::string>& args) {
    try {
        // The parser's checks are repeated because the flags were set directly rather than parsed.
        // A failing check ends in the catch below, just as a failing run does.
        cli::validateArgs(command, args);
        cli::validateExclusiveFlags(command);
        cli::checkFlagValues(command);
        // Notices and progress are for a terminal; the document says it all.
        term::Output unseen;
        cli::Context context{unseen};
        cli::ViewPtr view = command.run(command, args, context);
        if (!view) return toolError("The command has no document to show.");
        term::JsonDocument document;
        view->writeJson(document);
        const std::string text = document.finish();
        Json result = Json::object();
        result["content"] = Json::array({textContent(text)});
        result["structuredContent"] = Json::parse(text);
        result["isError"] = false;
        // A view may report a failure alongside its document. The failure message goes first in
        // the content and makes the result an error, while the document stays the structured
        // content.
        if (view->failure) {
            result["content"].insert(result["content"].begin(), textContent(std::string(trimSpace(view->failure->Error()))));
            result["isError"] = true;
        }
        return result;
    } catch (...) {
        // Every exception is caught here, so a command's failure reaches the client as a tool
        // result and never as a protocol error.
        return commandFailure(cli::currentFailure());
    }
}

// Follows the tool's path words from the root. A word that no child matches gives null, and an
// empty path gives the root.
cli::Command* findCommand(cli::Command& root, const std::vector<std::string>& path) {
    cli::Command* command = &root;
    for (const auto& word : path) {
        command = command->findChild(word);
        if (!command) return nullptr;
    }
    return command;
}

// The positional words of a call: the given named arguments in declared order.
Result<std::vector<std::string>> argumentWords(const cli::Command& command, const Json& arguments) {
    // Arguments that are present become words in declared order. A missing optional one is
    // skipped, not left as a gap, so the words after it move forward.
    std::vector<std::string> words;
    for (const cli::Argument* argument : offeredArguments(command)) {
        const std::string property = argumentProperty(argument->name);
        if (arguments.contains(property)) {
            words.push_back(arguments[property].get<std::string>());
        } else if (argument->presence == cli::Presence::Required) {
            return Error{fmt::format("Missing required argument \"{}\".", property)};
        }
    }
    return words;
}

// The named tool's document through the filter: {"results": [...]}.
Json callThroughJq(const std::vector<Tool>& catalogue, const Json& arguments) {
    // The filter is compiled first, so a bad expression fails before the inner tool runs.
    const std::string filter = arguments["filter"].get<std::string>();
    if (auto compiled = term::checkJqProgram(filter); !compiled)
        return toolError("Invalid jq expression: " + compiled.errorText());
    Json inner = Json::object();
    inner["name"] = arguments["tool"];
    inner["arguments"] = arguments.contains("arguments") ? arguments["arguments"] : Json::object();
    Json result;
    try {
        // The tool's schema lists tool names, but the argument check looks only at the type. So an
        // unknown name reaches this call, and its RpcError becomes a tool error here.
        result = callTool(catalogue, inner);
    } catch (const RpcError& error) {
        return toolError(error.message);
    }
    // A failed inner call is returned unchanged and unfiltered.
    if (result.value("isError", false)) return result;

    const std::string document = result["content"].back()["text"].get<std::string>();
    auto filtered = term::runJqFilter(filter, document, term::JqResults::Json);
    if (!filtered) return toolError("jq: " + filtered.errorText());
    Json results = Json::array();
    // Each filter output is one JSON text, so a filter with two outputs gives two results.
    for (const std::string& text : *filtered) results.push_back(Json::parse(text));
    Json structured = Json{{"results", std::move(results)}};
    std::string text = encodeLine(structured);
    text.pop_back();  // the line feed
    Json answer = Json::object();
    answer["content"] = Json::array({textContent(text)});
    answer["structuredContent"] = std::move(structured);
    answer["isError"] = false;
    return answer;
}

}  // namespace

Json callTool(const std::vector<Tool>& catalogue, const Json& params) {
    // Params that are missing, null or not an object, or a name that is not a string, make a
    // protocol error.
    if (!params.is_object() || !params.contains("name") || !params["name"].is_string())
        throw RpcError{RpcErrorCode::InvalidParams, "Invalid params: tools/call needs the name of a tool"};
    const std::string name = params["name"].get<std::string>();
    auto tool = std::find_if(catalogue.begin(), catalogue.end(), [&](const Tool& t) { return t.name == name; });
    if (tool == catalogue.end()) throw RpcError{RpcErrorCode::InvalidParams, "Unknown tool: " + name};

    Json arguments = params.contains("arguments") ? params["arguments"] : Json::object();
    if (arguments.is_null()) arguments = Json::object();
    if (!arguments.is_object()) return toolError("The arguments must be an object.");
    const Json& properties = tool->definition["inputSchema"]["properties"];
    // Each given argument must be a property in the tool's schema. Required ones are checked
    // later, in each branch.
    for (const auto& [property, value] : arguments.items()) {
        if (!properties.contains(property)) return toolError(fmt::format("Unknown argument \"{}\".", property));
        if (auto checked = checkArgument(property, properties[property], value); !checked)
            return toolError(checked.errorText());
    }

    // The jq tool has no command path, so it is handled before any command tree is built.
    if (tool->name == kJqTool) {
        if (!arguments.contains("tool")) return toolError("Missing required argument \"tool\".");
        if (!arguments.contains("filter")) return toolError("Missing required argument \"filter\".");
        if (arguments["tool"] == kJqTool) return toolError("The jq tool cannot run itself.");
        return callThroughJq(catalogue, arguments);
    }

    // A fresh tree for every call: no flag keeps a value of an earlier one.
    auto root = cli::buildRootCommand();
    cli::Command* command = findCommand(*root, tool->path);
    if (!command || !command->run) return toolError("The command of this tool is not available.");

    // The run_url tool builds run's words itself: an optional configured project, then curl and
    // the checked address. The program run is therefore never one the caller chose.
    if (tool->profilesUrl) {
        if (!arguments.contains("url")) return toolError("Missing required argument \"url\".");
        const std::string url = arguments["url"].get<std::string>();
        if (auto checked = checkProfiledUrl(url); !checked) return toolError(checked.errorText());
        std::vector<std::string> words;
        if (arguments.contains("project")) {
            const std::string project = arguments["project"].get<std::string>();
            if (auto checked = checkConfiguredProject(project); !checked) return toolError(checked.errorText());
            words.push_back(project);
        }
        // Only flags on run_url's list are copied, and only if run has them.
        for (const std::string& name : runUrlFlags())
            if (arguments.contains(name))
                if (cli::Flag* flag = command->findFlag(name)) setFlag(*flag, arguments[name]);
        words.push_back("curl");
        words.push_back(url);
        return runCommand(*command, words);
    }

    auto words = argumentWords(*command, arguments);
    if (!words) return toolError(words.errorText());
    for (const auto& [property, value] : arguments.items())
        if (cli::Flag* flag = command->findFlag(property); flag && offeredAsProperty(*flag)) setFlag(*flag, value);
    return runCommand(*command, *words);
}

}  // namespace quillmar::commands::mcp
