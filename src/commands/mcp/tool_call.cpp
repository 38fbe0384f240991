#include "commands/mcp/tool_call.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "backend/settings.h"
#include "backend/url.h"
#include "cli/parser.h"
#include "cli/root.h"
#include "term/output.h"
#include "term/style.h"
#include "util/strings.h"

namespace quillmar::commands::mcp {

namespace {

// A value of the type the schema names, as a command-line word.
Result<std::string> argumentWord(const std::string& name, const Json& schema, const Json& value) {
    const std::string type = schema.value("type", "string");
    if (type == "string") {
        if (!value.is_string()) return Error{fmt::format("Argument \"{}\" must be a string.", name)};
        std::string text = value.get<std::string>();
        if (schema.contains("enum") && std::find(schema["enum"].begin(), schema["enum"].end(), value) == schema["enum"].end())
            return Error{fmt::format("Argument \"{}\" must be one of {}.", name, schema["enum"].dump())};
        return text;
    }
    if (type == "boolean") {
        if (!value.is_boolean()) return Error{fmt::format("Argument \"{}\" must be true or false.", name)};
        return std::string(value.get<bool>() ? "true" : "false");
    }
    const bool fits = value.is_number_integer() &&
                      !(value.is_number_unsigned() &&
                        value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
    if (!fits) return Error{fmt::format("Argument \"{}\" must be an integer.", name)};
    return std::to_string(value.get<int64_t>());
}

// An absolute http or https address, which curl cannot read as an option.
Status checkProfiledUrl(const std::string& text) {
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

void ignoreHelpRequest(cli::Command&) {}

// The document a command printed: the whole output, or for `run` the JSON
// after whatever it said first.
std::string documentText(const std::string& output) {
    std::string_view text = trimSpace(output);
    if (text.starts_with('{')) return std::string(text);
    const size_t start = text.find("\n{");
    return start == std::string_view::npos ? std::string() : std::string(text.substr(start + 1));
}

Json runCommand(const std::vector<std::string>& words) {
    auto root = cli::buildRootCommand();
    term::Output out;
    cli::ExecuteResult executed = cli::executeCommand(*root, words, ignoreHelpRequest, out);
    const std::string output = term::withoutTerminalStyling(out.take());

    if (executed.error) {
        const std::string message = std::string(trimSpace(term::withoutTerminalStyling(executed.error->Error())));
        Json result = toolError(message);
        if (!trimSpace(output).empty()) result["content"].push_back(textContent(std::string(trimSpace(output))));
        result["structuredContent"] =
            Json{{"error", Json{{"message", message}, {"exitStatus", executed.error->ExitStatus()}}}};
        return result;
    }
    const std::string text = documentText(output);
    Json document = Json::parse(text, nullptr, false);
    if (!document.is_object()) {
        // `run` says in words why it has no trace to show.
        return toolError(std::string(trimSpace(output)));
    }
    Json result = Json::object();
    result["content"] = Json::array({textContent(text)});
    result["structuredContent"] = std::move(document);
    result["isError"] = false;
    return result;
}

}  // namespace

Result<std::vector<std::string>> commandWordsForCall(const Tool& tool, const Json& arguments) {
    if (!arguments.is_object()) return Error{"The arguments must be an object."};
    const Json& properties = tool.definition["inputSchema"]["properties"];
    std::map<std::string, std::string> given;
    for (const auto& [name, value] : arguments.items()) {
        if (!properties.contains(name)) return Error{fmt::format("Unknown argument \"{}\".", name)};
        auto word = argumentWord(name, properties[name], value);
        if (!word) return word.error();
        given[name] = std::move(*word);
    }
    for (const auto& positional : tool.positionals)
        if (positional.required && given.count(positional.property) == 0)
            return Error{fmt::format("Missing required argument \"{}\".", positional.property)};

    std::vector<std::string> words = tool.commandWords;
    for (const auto& flag : tool.flagProperties)
        if (auto value = given.find(flag); value != given.end()) words.push_back("--" + flag + "=" + value->second);
    words.push_back("--json");
    words.push_back("--");
    for (const auto& positional : tool.positionals) {
        auto value = given.find(positional.property);
        if (value == given.end()) continue;
        if (tool.profilesUrl && positional.property == "url") words.push_back("curl");
        words.push_back(value->second);
    }
    return words;
}

Json callTool(const std::vector<Tool>& catalogue, const Json& params) {
    if (!params.is_object() || !params.contains("name") || !params["name"].is_string())
        throw RpcError{RpcErrorCode::InvalidParams, "Invalid params: tools/call needs the name of a tool"};
    const std::string name = params["name"].get<std::string>();
    auto tool = std::find_if(catalogue.begin(), catalogue.end(), [&](const Tool& t) { return t.name == name; });
    if (tool == catalogue.end()) throw RpcError{RpcErrorCode::InvalidParams, "Unknown tool: " + name};

    Json arguments = params.contains("arguments") ? params["arguments"] : Json::object();
    if (arguments.is_null()) arguments = Json::object();
    auto words = commandWordsForCall(*tool, arguments);
    if (!words) return toolError(words.errorText());
    if (tool->profilesUrl) {
        if (auto checked = checkProfiledUrl(arguments["url"].get<std::string>()); !checked)
            return toolError(checked.errorText());
        if (arguments.contains("project")) {
            if (auto checked = checkConfiguredProject(arguments["project"].get<std::string>()); !checked)
                return toolError(checked.errorText());
        }
    }
    return runCommand(*words);
}

}  // namespace quillmar::commands::mcp
