#pragma once
// Time formats of the sandbox's answers. All sample times are placed relative
// to the sandbox's current minute (SandboxContext::now), so the CLI's default
// ranges always show data.
#include <ctime>
#include <string>

namespace quillmar::sandbox {

inline constexpr std::time_t kMinute = 60;
inline constexpr std::time_t kHour = 60 * kMinute;
inline constexpr std::time_t kDay = 24 * kHour;

std::string formatRfc3339(std::time_t when);  // 2025-03-14T11:05:00Z
std::string formatMinute(std::time_t when);   // 2025-03-14 11:05
std::string formatSecond(std::time_t when);   // 2025-03-14 11:05:00

// "YYYY-MM-DD HH:MM" as UTC; false when it does not parse.
bool parseMinute(const std::string& text, std::time_t& out);
// "YYYY-MM-DDTHH:MM:SSZ"; false when it does not parse.
bool parseRfc3339(const std::string& text, std::time_t& out);

}  // namespace quillmar::sandbox
