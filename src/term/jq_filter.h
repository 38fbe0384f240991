#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace quillmar::term {

// How results are handed out: strings as their raw text (like `jq -r`), or
// every result as compact JSON.
enum class JqResults { Raw, Json };

// Runs a jq program over one JSON document. Each result is one entry: a string
// result as its raw text (like `jq -r`), any other value as compact JSON.
// Errors carry jq's own messages: the compile errors of a program that does not
// compile, or the error a program raised while it ran.
Result<std::vector<std::string>> runJqFilter(std::string_view program, std::string_view document,
                                             JqResults form = JqResults::Raw);

// Compiles the program only, so that a command can refuse an expression
// before it asks the backend anything (or changes something there).
Status checkJqProgram(std::string_view program);

}  // namespace quillmar::term
