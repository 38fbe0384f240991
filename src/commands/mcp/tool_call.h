#pragma once
// tools/call: the arguments become the words of the command line, the
// command runs with --json in this process, and its document (or its
// failure) becomes the result.
#include <string>
#include <vector>

#include "commands/mcp/json_rpc.h"
#include "commands/mcp/tool_catalogue.h"
#include "util/result.h"

namespace quillmar::commands::mcp {

// The command-line words for a call of `tool` with `arguments`, checked
// against the tool's input schema; the error names the offending argument.
Result<std::vector<std::string>> commandWordsForCall(const Tool& tool, const Json& arguments);

// The result of tools/call. An unknown tool or params without a name are
// protocol errors (throws RpcError); everything else is a result, with
// isError set when the arguments or the command failed.
Json callTool(const std::vector<Tool>& catalogue, const Json& params);

}  // namespace quillmar::commands::mcp
