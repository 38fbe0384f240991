#pragma once
// The profiling hash: the session and reference a profiled command carries so
// that the PHP extension records a trace the CLI can ask for afterwards.
#include <string>

#include "backend/settings.h"
#include "util/result.h"
#include "wire/codec.h"

namespace quillmar::backend {

struct ProfilingHash {
    std::string Session;
    std::string Uuid;  // the reference
};

inline auto wireFields(const ProfilingHash*) {
    using namespace wire;
    return std::tuple{field("session", &ProfilingHash::Session), field("uuid", &ProfilingHash::Uuid)};
}

// POST .../cli-profiling-hash for a project of the settings.
Result<ProfilingHash> RequestProfilingHash(const GlobalSettings& settings, const std::string& projectName);

}  // namespace quillmar::backend
