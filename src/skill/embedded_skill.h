#pragma once
#include <string_view>

namespace quillmar {
// SKILL.md of this source tree, compiled into the executable (cmake/embed_text.cmake).
extern const std::string_view embeddedSkillText;
}  // namespace quillmar
