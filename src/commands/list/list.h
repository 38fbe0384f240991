#pragma once
// `quillmar list`: its options and run function.
#include "cli/context.h"
#include "cli/view.h"

namespace quillmar::commands {

struct ProjectListOptions {};
cli::ViewPtr list(const ProjectListOptions& options, cli::Context& context);

}  // namespace quillmar::commands
