/*
 * Formats and parses the sandbox's UTC timestamps with strftime and strptime patterns. Each format
 * has a matching parser where one exists.
 */
#include "sample_time.h"

namespace quillmar::sandbox {

namespace {

std::string format(std::time_t when, const char* pattern) {
    std::tm parts{};
    ::gmtime_r(&when, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, pattern, &parts);
    return buffer;
}

}  // namespace

std::string formatRfc3339(std::time_t when) { return format(when, "%Y-%m-%dT%H:%M:%SZ"); }
std::string formatMinute(std::time_t when) { return format(when, "%Y-%m-%d %H:%M"); }
std::string formatSecond(std::time_t when) { return format(when, "%Y-%m-%d %H:%M:%S"); }

namespace {

bool parse(const std::string& text, const char* pattern, std::time_t& out) {
    std::tm parts{};
    const char* end = ::strptime(text.c_str(), pattern, &parts);
    // strptime returns null on a mismatch. Requiring the end of the string also rejects input with
    // anything after the last field.
    if (end == nullptr || *end != '\0') return false;
    // timegm reads the fields as UTC. Fields the pattern leaves out, such as seconds for the
    // minute form, stay zero from the zeroed tm.
    out = ::timegm(&parts);
    return true;
}

}  // namespace

bool parseMinute(const std::string& text, std::time_t& out) { return parse(text, "%Y-%m-%d %H:%M", out); }
bool parseRfc3339(const std::string& text, std::time_t& out) { return parse(text, "%Y-%m-%dT%H:%M:%SZ", out); }

}  // namespace quillmar::sandbox
