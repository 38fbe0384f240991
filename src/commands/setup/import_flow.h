#pragma once
// The token step shared by `import` and `init`: take a token, exchange it for
// the settings, store them.
#include <string>
#include <vector>

#include "commands/layers.h"
#include "term/output.h"

namespace quillmar::commands {

// Token from `args` (at most one), the stored settings, or the prompt; then
// fetch from `endpoint` (the stored settings' own when they are refreshed;
// the default one when empty), save, and reset the run history. Throws
// CommandError.
void runImportFlow(Output& out, const std::vector<std::string>& args, const std::string& endpoint,
                   bool showProfilingHint);

}  // namespace quillmar::commands
