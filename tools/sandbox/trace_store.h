#pragma once
// The traces the sandbox serves: the sample traces and the ones its profiling
// runs add. A run's trace gets an ID of its own, so it never hides an earlier
// production trace. Shared by the handlers of all server threads.
#include <deque>
#include <mutex>
#include <string>

#include "trace_data.h"

namespace quillmar::sandbox {

class TraceStore {
public:
    // Adds the trace of one profiling run of the checkout page and returns it.
    const SampleTrace& addProfiledCheckout();

    // The trace whose ID equals `id` or starts with it (at least 6
    // characters, unique), as the backend resolves short IDs.
    const SampleTrace* find(const std::string& id) const;

private:
    mutable std::mutex mutex_;
    std::deque<SampleTrace> profiled_;  // a deque keeps returned references valid
};

}  // namespace quillmar::sandbox
