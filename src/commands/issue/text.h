#pragma once
// Messages and queries of issue groups as printed lines.
#include <string>
#include <string_view>
#include <vector>
#include "commands/layers.h"

namespace quillmar::commands {

// Empty or only white space.
bool isBlankIssueText(std::string_view text);

}  // namespace quillmar::commands
