/*
 * Builds the table of exit statuses and their meanings, listed in ascending order of code. It ends
 * with an entry that has no status, which stands for the profiled command's own code passed
 * through. The vector is a function-local static, built on the first call and then shared by
 * reference. writeCommandTree prints each entry's statusText next to its meaning.
 */
#include "cli/exit_status.h"

namespace quillmar::cli {

// An entry with a status prints its numeric code; for example, BudgetExceeded gives "13". The
// entry without a status prints the range "1-255" that a passed-through status can take.
std::string ExitStatusMeaning::statusText() const { return status ? std::to_string(code(*status)) : "1-255"; }

const std::vector<ExitStatusMeaning>& exitStatusTable() {
    // writeCommandTree lists the statuses in this order, so the passed-through row without a code
    // comes after every fixed code.
    static const std::vector<ExitStatusMeaning> table = {
        {ExitStatus::Success, "Success, or help shown."},
        {ExitStatus::BadInput,
         "Bad input: an unknown flag or wrong argument count (with usage help), a flag value out of range, a "
         "project that cannot be resolved, something the backend reports as not found, an unreadable answer to "
         "a question, an invalid --jq expression, or a failure to create an event or tracepoint or to clear the "
         "trace cache."},
        {ExitStatus::RequestNotFormed,
         "The request could not be formed or served: run without a command or with unparsable arguments, a token "
         "that cannot import settings, no projects for the token, agent files that cannot be prepared."},
        {ExitStatus::WriteFailed,
         "Something could not be written or executed: the executable to profile was not found, settings, project "
         "configuration, agent files, manual pages or standard output could not be written."},
        {ExitStatus::StartFailed, "run: the profiled command could not be started or waited for."},
        {ExitStatus::BackendFailed,
         "The settings are missing or unusable (import them with quillmar import), or a backend request failed "
         "for another reason than not found."},
        {ExitStatus::UnknownProject, "event create or tracepoint create named a project that the settings do not contain."},
        {ExitStatus::BudgetExceeded,
         "run: a performance budget (--budget or the budgets of .quillmar.json) was exceeded; the BUDGETS section "
         "names it."},
        {ExitStatus::BudgetsNotJudged,
         "run: budgets were given but could not be judged: the command ran without profiling, or no trace arrived "
         "within the --wait time; with --require-budgets, also when there was no budget to judge."},
        {ExitStatus::ClosedPipe, "Standard output was a pipe whose reader has gone."},
        {std::nullopt,
         "run: the profiled command's own non-zero exit status, passed through; 255 for a command killed by a "
         "signal."},
    };
    return table;
}

}  // namespace quillmar::cli
