#pragma once
// The command tree as JSON, read from the same records the parser uses.
#include <string>

#include "cli/command.h"
#include "term/json_document.h"

namespace quillmar::cli {

// Every visible command from `top` down (with its flags), then the exit statuses.
void writeCommandTree(term::JsonDocument& document, const Command& top);

}  // namespace quillmar::cli
