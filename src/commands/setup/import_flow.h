#pragma once
// The token step shared by `import` and `init`: take a token, exchange it for
// the settings, store them.
#include <string>
#include <vector>

#include "term/output.h"
#include "cli/command.h"
#include "commands/layers.h"

namespace quillmar::commands {

// The --endpoint value of `import` and `init` (one program-wide variable);
// starts as the default endpoint base.
std::string& sharedImportEndpoint();

// Binds a command's --endpoint flag to sharedImportEndpoint().
void addImportEndpointFlag(cli::Command& command);

// Token from `args` (at most one), the stored settings, or the prompt; then
// fetch, save, and reset the run history. Throws CommandError.
void runImportFlow(Output& out, const std::vector<std::string>& args, bool showProfilingHint);

}  // namespace quillmar::commands
