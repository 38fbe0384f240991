#pragma once
// What a run function is given besides its options: where notices, prompts
// and progress go, and the clock.
#include <ctime>

#include "term/output.h"

namespace quillmar::cli {

struct Context {
    // Notices, prompts and progress. With --json (and in the MCP server)
    // this output is not shown: standard output carries the document alone,
    // so a view says in its members what the text told in notices.
    term::Output& out;

    std::time_t now() const { return std::time(nullptr); }
};

}  // namespace quillmar::cli
