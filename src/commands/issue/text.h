#pragma once
// Messages and queries of issue groups as printed lines.
#include <string>
#include <string_view>
#include <vector>
#include "commands/layers.h"

namespace quillmar::commands {

// CR LF read as LF, then split at LF; a trailing newline gives an empty last line.
std::vector<std::string> issueTextLines(std::string_view text);

// Empty or only white space.
bool isBlankIssueText(std::string_view text);

}  // namespace quillmar::commands
