#include "export/otlp_ids.h"

#include <cstdint>

#include <fmt/format.h>

namespace quillmar::traceexport {

namespace {

// FNV-1a over the parts (each followed by a zero byte, so that parts do not
// run into each other), then the splitmix64 finaliser to spread the bits.
uint64_t digest(uint64_t seed, std::string_view first, std::string_view second = {}) {
    uint64_t hash = 0xcbf29ce484222325ULL ^ seed;
    for (std::string_view part : {first, second}) {
        for (unsigned char byte : part) {
            hash ^= byte;
            hash *= 0x100000001b3ULL;
        }
        hash *= 0x100000001b3ULL;
    }
    hash ^= hash >> 30;
    hash *= 0xbf58476d1ce4e5b9ULL;
    hash ^= hash >> 27;
    hash *= 0x94d049bb133111ebULL;
    hash ^= hash >> 31;
    return hash == 0 ? 1 : hash;
}

}  // namespace

std::string otlpTraceId(std::string_view traceId) {
    return fmt::format("{:016x}{:016x}", digest(1, traceId), digest(2, traceId));
}

std::string otlpSpanId(std::string_view traceId, std::string_view spanKey) {
    return fmt::format("{:016x}", digest(3, traceId, spanKey));
}

}  // namespace quillmar::traceexport
