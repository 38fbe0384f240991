#pragma once
// Follow-up commands are built once, as the words of their command line: the
// JSON views print the words, the text views the line this joins them into.
#include <string>

#include "commands/layers.h"
#include "term/json_document.h"

namespace quillmar::commands {

// How a "--name=value" word (before any "--" word) is quoted in a printed
// line: only its value (--service='a b'), or as a whole ('--service=a b').
enum class FlagQuoting { ValueOnly, WholeWord };

// The words separated by spaces, each quoted with shellQuote; with
// ValueOnly an option word "--name=value" keeps "--name=" bare and quotes
// only its value ("--end='2024-05-01 10:00'"). Words after a bare "--" are
// all arguments.
std::string formatCommandLine(const term::CommandWords& words, FlagQuoting quoting = FlagQuoting::ValueOnly);

}  // namespace quillmar::commands
