#pragma once
// `import` and `init`: their options and run functions. Both are interactive
// and write files: they print to the context's output and show no view.
#include <string>
#include <vector>

#include "cli/context.h"
#include "cli/view.h"

namespace quillmar::commands {

struct ImportOptions {
    std::vector<std::string> words;  // the token, when given
    std::string endpoint;
};
cli::ViewPtr runImport(const ImportOptions& options, cli::Context& context);

struct InitOptions {
    std::string endpoint;
    std::string apiToken;
    std::string project;
    bool reinitialize = false;
};
cli::ViewPtr runInit(const InitOptions& options, cli::Context& context);

}  // namespace quillmar::commands
