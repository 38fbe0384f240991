/*
 * Reports whether an issue message or query is blank by trimming white space and testing for
 * emptiness.
 */
#include "commands/issue/text.h"
#include "commands/layers.h"

#include "util/strings.h"

namespace quillmar::commands {

bool isBlankIssueText(std::string_view text) { return trimSpace(text).empty(); }

}  // namespace quillmar::commands
