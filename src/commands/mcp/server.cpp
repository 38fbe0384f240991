#include "commands/mcp/server.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/errors.h"
#include "cli/root.h"
#include "commands/mcp/json_rpc.h"
#include "commands/mcp/message_reader.h"
#include "commands/mcp/tool_call.h"
#include "commands/mcp/tool_catalogue.h"

namespace quillmar::commands::mcp {

namespace {

constexpr const char* kNewestProtocolVersion = "2025-06-18";
constexpr const char* kOlderProtocolVersion = "2025-03-26";

constexpr const char* kInstructions =
    "Quillmar shows the performance data of PHP projects: projects, services, transactions, traces, tracepoints, "
    "releases and events, incidents, observations, grouped errors and slow SQL. Tools take an optional project "
    "(organization/project) and default to the project configured for the working directory. Each result is the "
    "JSON document of the matching `quillmar <command> --json`; its followUps name the next commands to look at.";

// Whole lines only: a failed write ends the server.
bool writeAll(int descriptor, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

class Session {
public:
    Session(const ServerInfo& info) : info_(info) {
        auto root = cli::buildRootCommand();
        tools_ = toolCatalogue(*root);
    }

    // The result of a request; throws RpcError.
    Json answer(const Request& request) {
        if (request.method == "initialize") return initialize(request.params);
        if (request.method == "ping") return Json::object();
        if (request.method == "tools/list") return listTools();
        if (request.method == "tools/call") return callTool(tools_, request.params);
        throw RpcError{RpcErrorCode::MethodNotFound, "Method not found: " + request.method};
    }

private:
    Json initialize(const Json& params) const {
        std::string requested;
        if (params.is_object() && params.contains("protocolVersion") && params["protocolVersion"].is_string())
            requested = params["protocolVersion"].get<std::string>();
        Json result = Json::object();
        result["protocolVersion"] = negotiateProtocolVersion(requested);
        result["capabilities"] = Json{{"tools", Json{{"listChanged", false}}}};
        result["serverInfo"] = Json{{"name", info_.name}, {"version", info_.version}};
        result["instructions"] = kInstructions;
        return result;
    }

    Json listTools() const {
        Json list = Json::array();
        for (const auto& tool : tools_) list.push_back(tool.definition);
        return Json{{"tools", std::move(list)}};
    }

    ServerInfo info_;
    std::vector<Tool> tools_;
};

}  // namespace

std::string negotiateProtocolVersion(const std::string& requested) {
    if (requested == kNewestProtocolVersion || requested == kOlderProtocolVersion) return requested;
    return kNewestProtocolVersion;
}

void serve(int input, int output, const ServerInfo& info) {
    Session session(info);
    MessageReader reader(input, kMessageSizeLimit);
    while (auto line = reader.next()) {
        Json reply;
        if (line->oversized) {
            reply = errorResponse(nullptr, RpcError{RpcErrorCode::InvalidRequest, "Message too large: the limit is 10 MB"});
        } else if (line->text.find_first_not_of(" \t") == std::string::npos) {
            continue;
        } else {
            Received received = decodeMessage(line->text);
            if (std::holds_alternative<ClientResponse>(received)) continue;
            if (auto* failed = std::get_if<ErrorReply>(&received)) {
                reply = errorResponse(failed->id, failed->error);
            } else {
                const Request& request = std::get<Request>(received);
                try {
                    Json result = session.answer(request);
                    if (request.notification) continue;
                    reply = resultResponse(request.id, std::move(result));
                } catch (const RpcError& error) {
                    if (request.notification) continue;
                    reply = errorResponse(request.id, error);
                } catch (const std::exception& error) {
                    if (request.notification) continue;
                    reply = errorResponse(request.id, RpcError{RpcErrorCode::InternalError, error.what()});
                }
            }
        }
        if (!writeAll(output, encodeLine(reply))) {
            const int failure = errno;
            throw cli::NewCommandError(failure == EPIPE ? cli::ExitStatus::ClosedPipe : cli::ExitStatus::WriteFailed,
                                       std::string("writing a response failed: ") + std::strerror(failure));
        }
    }
}

}  // namespace quillmar::commands::mcp
