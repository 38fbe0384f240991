#pragma once
// `quillmar cache clear`: its options and run function.
#include "cli/context.h"
#include "cli/view.h"

namespace quillmar::commands {

struct CacheClearOptions {};
// Writes its one line to the context's output; no view.
cli::ViewPtr clearCache(const CacheClearOptions& options, cli::Context& context);

}  // namespace quillmar::commands
