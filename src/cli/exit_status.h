#pragma once
// The exit statuses of the program: one name each, used by command errors,
// by `help --json` and checked against the tables of the README and SKILL.md.
#include <optional>
#include <string>
#include <vector>

namespace quillmar::cli {

enum class ExitStatus : int {
    Success = 0,
    BadInput = 1,           // flag, argument or project the user must fix; not found
    RequestNotFormed = 2,   // run without a command, a refused import token, no projects
    WriteFailed = 3,        // a file or standard output could not be written; no executable
    StartFailed = 4,        // run: the profiled command could not be started or waited for
    BackendFailed = 10,     // settings missing or unusable, or a backend request failed
    UnknownProject = 12,    // a project the settings do not contain, where one must be named
    BudgetExceeded = 13,    // run: a performance budget was exceeded
    BudgetsNotJudged = 14,  // run: budgets given but not judged
    ClosedPipe = 141,       // standard output's reader has gone (128 + SIGPIPE)
};

constexpr int code(ExitStatus status) { return static_cast<int>(status); }

struct ExitStatusMeaning {
    std::optional<ExitStatus> status;  // none: the profiled command's own status, passed through
    std::string meaning;

    // "0", "10", or "1-255" for the passed-through range.
    std::string statusText() const;
};

const std::vector<ExitStatusMeaning>& exitStatusTable();

}  // namespace quillmar::cli
