#include "backend/run_executables.h"

#include <re2/re2.h>

#include <array>

namespace quillmar::backend {

namespace {
// The version part's dot is deliberately unescaped: php8_2 counts as well.
// File names are bytes, not necessarily UTF-8: match them byte by byte.
const RE2& phpExecutableFilenameRegexp() {
    static const RE2 pattern(R"(php(\d+.\d+)?)", RE2::Latin1);
    return pattern;
}

constexpr std::array<const char*, 4> httpClientExecutables = {"curl", "wget", "http", "https"};
}  // namespace

bool IsPhpExecutable(const std::string& executable) {
    auto slash = executable.rfind('/');
    std::string filename = slash == std::string::npos ? executable : executable.substr(slash + 1);
    return RE2::FullMatch(filename, phpExecutableFilenameRegexp());
}

bool IsHttpClientExecutable(const std::string& executable) {
    for (const char* name : httpClientExecutables)
        if (executable == name) return true;
    return false;
}

}  // namespace quillmar::backend
