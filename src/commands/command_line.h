#pragma once
// Follow-up commands are built once, as the words of their command line: the
// JSON views print the words, the text views the line this joins them into.
#include <string>

#include "commands/layers.h"
#include "term/json_document.h"

namespace quillmar::commands {

// The words separated by spaces, each quoted with shellQuote, except that an
// option word "--name=value" keeps "--name=" bare and quotes only its value
// ("--end='2024-05-01 10:00'"). Words after a bare "--" are all arguments.
std::string formatCommandLine(const term::CommandWords& words);

}  // namespace quillmar::commands
