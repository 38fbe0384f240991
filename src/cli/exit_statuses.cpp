/*
 * Holds the exit statuses as a table of text pairs, each pairing a status string with the sentence
 * that explains it. The status is either a single code such as "10" or the range "1-255". The
 * vector is a function-local static, built once on the first call and returned by const reference,
 * so callers read the same table each time.
 */
#include "cli/exit_statuses.h"

namespace quillmar::cli {

const std::vector<ExitStatusMeaning>& exitStatusTable() {
    // Entries run in ascending code order, and the range row for the profiled command's own status
    // comes last, after the fixed codes it overlaps.
    static const std::vector<ExitStatusMeaning> table = {
        {"0", "Success, or help shown."},
        {"1",
         "Bad input: an unknown flag or wrong argument count (with usage help), a flag value out of range, a "
         "project that cannot be resolved, something the backend reports as not found, an unreadable answer to "
         "a question, an invalid --jq expression, or a failure to create an event or tracepoint or to clear the "
         "trace cache."},
        {"2",
         "The request could not be formed or served: run without a command or with unparsable arguments, a token "
         "that cannot import settings, no projects for the token, agent files that cannot be prepared."},
        {"3",
         "Something could not be written or executed: the executable to profile was not found, settings, project "
         "configuration, agent files or standard output could not be written."},
        {"4", "run: the profiled command could not be started or waited for."},
        {"10",
         "The settings are missing or unusable (import them with quillmar import), or a backend request failed "
         "for another reason than not found."},
        {"12", "event create or tracepoint create named a project that the settings do not contain."},
        {"13",
         "run: a performance budget (--budget or the budgets of .quillmar.json) was exceeded; the BUDGETS section "
         "names it."},
        {"14",
         "run: budgets were given but could not be judged: the command ran without profiling, or no trace arrived "
         "within the --wait time."},
        {"141", "Standard output was a pipe whose reader has gone."},
        {"1-255",
         "run: the profiled command's own non-zero exit status, passed through; 255 for a command killed by a "
         "signal."},
    };
    return table;
}

}  // namespace quillmar::cli
