/*
 * Loads and saves the run history file in the settings directory through the wire codec; reading
 * falls back to an empty history, and a file that does not decode is removed.
 */
#include "backend/run_history.h"

#include <cstdio>

#include "backend/settings.h"
#include "util/files.h"

namespace quillmar::backend {

RunHistory GetRunHistory() {
    RunHistory history;
    auto path = RunHistoryFile();
    if (!path) return history;
    auto content = readFile(*path);
    if (!content) return history;
    if (!wire::decodeInto(*content, history)) std::remove(path->c_str());
    return history;
}

void WriteRunHistory(const RunHistory& history) {
    auto path = RunHistoryFile();
    if (!path) return;
    (void)writeFileAtomic(*path, wire::encode(history), 0600);
}

}  // namespace quillmar::backend
