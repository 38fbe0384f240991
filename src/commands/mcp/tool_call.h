#pragma once
// tools/call: the arguments set the command's flags and named arguments, the
// command's run function runs in this process, and the JSON document of the
// view it returns (or its failure) becomes the result.
#include <vector>

#include "commands/mcp/json_rpc.h"
#include "commands/mcp/tool_catalogue.h"

namespace quillmar::commands::mcp {

// The result of tools/call. An unknown tool or params without a name are
// protocol errors (throws RpcError); everything else is a result, with
// isError set when the arguments or the command failed.
Json callTool(const std::vector<Tool>& catalogue, const Json& params);

}  // namespace quillmar::commands::mcp
