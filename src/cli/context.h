#pragma once
// What a run function is given besides its options: where notices, prompts
// and progress go, where a child process's output goes, and the clock.
#include <cstdio>
#include <ctime>
#include <string>

#include "term/output.h"

namespace quillmar::cli {

struct Context {
    // Notices, prompts and progress. With --json (and in the MCP server)
    // this output is not shown: standard output carries the document alone,
    // so a view says in its members what the text told in notices.
    term::Output& out;
    // The descriptor a child process the command runs gets as its standard
    // output: 1, or 2 while standard output carries a document.
    int childOutputFd = 1;

    std::time_t now() const { return std::time(nullptr); }

    // A warning that must be seen whatever the output is (also with --json):
    // a line on standard error, after what standard output holds so far.
    void warn(const std::string& text) const {
        out.flush();
        std::fflush(stdout);
        std::fputs((text + "\n").c_str(), stderr);
    }
};

}  // namespace quillmar::cli
