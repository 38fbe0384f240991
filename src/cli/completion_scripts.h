#pragma once
#include <string>
#include <vector>

namespace quillmar::cli {

struct CompletionScript {
    std::string shell;
    std::string help;   // the Long text of `completion <shell>`
    std::string text;
};

// One script per shell, in name order.
const std::vector<CompletionScript>& completionScripts();

}  // namespace quillmar::cli
