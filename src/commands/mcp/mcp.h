#pragma once
// `mcp`: its options and run function.
#include "cli/context.h"
#include "cli/view.h"

namespace quillmar::commands {

struct McpOptions {};
// Serves until the end of the input; writes nothing through the context.
cli::ViewPtr serveMcp(const McpOptions& options, cli::Context& context);

}  // namespace quillmar::commands
