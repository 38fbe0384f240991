/*
 * Answers each request from one Session that never changes. The constructor builds the command
 * tree once to make the tool catalogue, and answer dispatches on the method. initialize always
 * takes the handshake path. Any other request whose _meta names the stateless revision takes the
 * stateless branch, which wraps the result with resultType and adds the server info to _meta.
 * Requests without it take the handshake path, where server/discover is refused.
 */
#include "commands/mcp/session.h"

#include "cli/root.h"
#include "commands/mcp/protocol_versions.h"
#include "commands/mcp/tool_call.h"

namespace quillmar::commands::mcp {

namespace {

constexpr const char* kInstructions =
    "Quillmar shows the performance data of PHP projects: projects, services, transactions, traces, tracepoints, "
    "releases and events, incidents, observations, grouped errors and slow SQL. Tools take an optional project "
    "(organization/project) and default to the project configured for the working directory. Each result is the "
    "JSON document of the matching `quillmar <command> --json`, described by the tool's output schema; its "
    "followUps name the next commands to look at. The jq tool runs another tool and keeps only what a jq filter "
    "selects from its document.";

// The tool list changes only with the program, so clients may keep it.
constexpr long kToolListTtlMs = 3600 * 1000;

Json capabilities() { return Json{{"tools", Json{{"listChanged", false}}}}; }

}  // namespace

Session::Session(ServerInfo info) : info_(std::move(info)) {
    auto root = cli::buildRootCommand();
    tools_ = toolCatalogue(*root);
}

Json Session::answer(const Request& request) const {
    if (request.method == "initialize") return initialize(request.params);
    // This call throws for a bad _meta before any method is looked at, so an unsupported version
    // is reported even for an unknown method.
    if (statelessRequestVersion(request.params)) {
        Json result;
        if (request.method == "server/discover") result = discover();
        else if (request.method == "tools/list") result = listTools(true);
        else if (request.method == "tools/call") result = callTool(tools_, request.params);
        else throw RpcError{RpcErrorCode::MethodNotFound, "Method not found: " + request.method};
        Json stateless = Json::object();
        stateless["resultType"] = "complete";
        // The result's members are copied over the prepared object, so a result with its own
        // resultType would replace "complete".
        for (auto& [key, value] : result.items()) stateless[key] = std::move(value);
        // A _meta the result already carries is kept, and the server info is added to it rather
        // than replacing it.
        Json meta = stateless.contains("_meta") ? stateless["_meta"] : Json::object();
        meta[kServerInfoKey] = serverInfo();
        stateless["_meta"] = std::move(meta);
        return stateless;
    }
    if (request.method == "ping") return Json::object();
    if (request.method == "tools/list") return listTools(false);
    if (request.method == "tools/call") return callTool(tools_, request.params);
    if (request.method == "server/discover")
        throw RpcError{RpcErrorCode::InvalidParams,
                       std::string("Invalid params: server/discover needs _meta[\"") + kProtocolVersionKey + "\"]"};
    throw RpcError{RpcErrorCode::MethodNotFound, "Method not found: " + request.method};
}

Json Session::initialize(const Json& params) const {
    std::string requested;
    // A missing or non-string protocolVersion leaves requested empty, and negotiation answers that
    // with the newest handshake revision.
    if (params.is_object() && params.contains("protocolVersion") && params["protocolVersion"].is_string())
        requested = params["protocolVersion"].get<std::string>();
    Json result = Json::object();
    result["protocolVersion"] = negotiateProtocolVersion(requested);
    result["capabilities"] = capabilities();
    result["serverInfo"] = serverInfo();
    result["instructions"] = kInstructions;
    return result;
}

Json Session::discover() const {
    Json result = Json::object();
    result["supportedVersions"] = supportedVersions();
    result["capabilities"] = capabilities();
    result["instructions"] = kInstructions;
    // Uses the same lifetime as the stateless tool list, and public scope because nothing here
    // depends on the caller.
    result["ttlMs"] = kToolListTtlMs;
    result["cacheScope"] = "public";
    return result;
}

Json Session::listTools(bool stateless) const {
    Json list = Json::array();
    for (const auto& tool : tools_) list.push_back(tool.definition);
    Json result{{"tools", std::move(list)}};
    if (stateless) {
        // The same tools for every caller, whatever its settings.
        result["ttlMs"] = kToolListTtlMs;
        result["cacheScope"] = "public";
    }
    return result;
}

Json Session::serverInfo() const { return Json{{"name", info_.name}, {"version", info_.version}}; }

}  // namespace quillmar::commands::mcp
