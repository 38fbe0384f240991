#pragma once
// `quillmar version`: its options and run function.
#include "cli/context.h"
#include "cli/view.h"

namespace quillmar::commands {

struct VersionOptions {};
cli::ViewPtr showVersion(const VersionOptions& options, cli::Context& context);

}  // namespace quillmar::commands
