#include "backend/run_executables.h"

#include <array>
#include <regex>

namespace quillmar::backend {

namespace {
// The version part's dot is deliberately unescaped: php8_2 counts as well.
const std::regex& phpExecutableFilenameRegexp() {
    static const std::regex pattern(R"(^php(\d+.\d+)?$)");
    return pattern;
}

constexpr std::array<const char*, 4> httpClientExecutables = {"curl", "wget", "http", "https"};
}  // namespace

bool IsPhpExecutable(const std::string& executable) {
    auto slash = executable.rfind('/');
    std::string filename = slash == std::string::npos ? executable : executable.substr(slash + 1);
    return std::regex_match(filename, phpExecutableFilenameRegexp());
}

bool IsHttpClientExecutable(const std::string& executable) {
    for (const char* name : httpClientExecutables)
        if (executable == name) return true;
    return false;
}

}  // namespace quillmar::backend
