#include "commands/issue/text.h"
#include "commands/layers.h"

#include "util/strings.h"

namespace quillmar::commands {

std::vector<std::string> issueTextLines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

bool isBlankIssueText(std::string_view text) { return trimSpace(text).empty(); }

}  // namespace quillmar::commands
