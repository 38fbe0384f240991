#include "trace_store.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

namespace quillmar::sandbox {

namespace {

// Twelve hex digits that look like a backend trace ID and differ per run.
std::string profiledTraceId(uint64_t run) { return fmt::format("{:012x}", (run * 0x9E3779B97F4A7C15ull) >> 16); }

// Also a shared 6-character prefix would make a short ID ambiguous.
bool clashesWithSample(const std::string& id) {
    return std::any_of(sampleTraces().begin(), sampleTraces().end(),
                       [&id](const SampleTrace& trace) { return trace.id.compare(0, 6, id, 0, 6) == 0; });
}

}  // namespace

const SampleTrace& TraceStore::addProfiledCheckout() {
    std::lock_guard lock(mutex_);
    uint64_t run = profiled_.size() + 1;
    std::string id = profiledTraceId(run);
    while (clashesWithSample(id)) id = profiledTraceId(++run);
    // A little faster than the production sample: the page runs on a warm cache.
    profiled_.push_back(checkoutTraceAs(id, 795));
    return profiled_.back();
}

const SampleTrace* TraceStore::find(const std::string& id) const {
    std::lock_guard lock(mutex_);
    std::vector<const SampleTrace*> all;
    for (const auto& trace : sampleTraces()) all.push_back(&trace);
    for (const auto& trace : profiled_) all.push_back(&trace);

    const SampleTrace* byPrefix = nullptr;
    int prefixMatches = 0;
    for (const SampleTrace* trace : all) {
        if (trace->id == id) return trace;
        if (id.size() >= 6 && trace->id.rfind(id, 0) == 0) {
            byPrefix = trace;
            ++prefixMatches;
        }
    }
    return prefixMatches == 1 ? byPrefix : nullptr;
}

}  // namespace quillmar::sandbox
