#pragma once
// `run`: its options and run function.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/context.h"
#include "cli/view.h"

namespace quillmar::commands {

struct RunOptions {
    int64_t sampling = 100;
    bool output = false;  // -o: the profiled command's output is shown
    bool showDetails = false;
    std::string format = "text";
    std::vector<std::string> budgets;  // "METRIC=LIMIT" expressions
    int64_t repeat = 1;
    std::string wait = "5s";
    bool requireBudgets = false;  // no budget to judge is a failure (status 14)
    // [project] <command> [<command_arg>...]
    std::vector<std::string> words;
};

// Profiles the command: notices and progress go to the context's output, the
// view shows the summary of the traces that arrived (or says why there is none)
// and carries the failure that ends the command, if any.
cli::ViewPtr run(const RunOptions& options, cli::Context& context);

}  // namespace quillmar::commands
