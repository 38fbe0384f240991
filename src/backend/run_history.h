#pragma once
// run-history.json: the traces of earlier profiling runs per project, newest
// first. `run` prepends to it; the trace summary compares against it.
#include "backend/trace_records.h"
#include "wire/codec.h"

namespace quillmar::backend {

// Project name ("org/project") to its traces, newest first.
using RunHistory = wire::Map<wire::List<Trace>>;

// The history as far as it can be read: empty when the file is missing or
// unreadable. A file that does not decode is deleted.
RunHistory GetRunHistory();

// Replaces the file (mode 0600 when created). Failures are ignored: the
// history only feeds comparison links.
void WriteRunHistory(const RunHistory& history);

}  // namespace quillmar::backend
