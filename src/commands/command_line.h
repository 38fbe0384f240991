#pragma once
// Follow-up commands are derived once, as the words of their command line:
// --json hands out the words, the text views print the line they make.
#include <string>

#include "term/json_document.h"
#include "commands/layers.h"

namespace quillmar::commands {

// The words joined by blanks, each shell-quoted, except that an option word
// "--name=value" keeps "--name=" bare and quotes only its value
// (--end='2024-05-01 11:00'). Words after a bare "--" are quoted whole.
std::string formatCommandLine(const term::CommandWords& words);

}  // namespace quillmar::commands
