#pragma once
// Reading answers to interactive prompts from standard input.
#include <string>

#include "util/result.h"

namespace quillmar {

// Reads one line from `fd`, one byte at a time so nothing past the newline is
// consumed (a later prompt reads the next line). The end of input ends the
// line. Surrounding white space is removed.
Result<std::string> readTrimmedLine(int fd = 0);

// Like readTrimmedLine, but when `fd` is standard input and a terminal the
// typed text is not echoed; a newline is written afterwards in its place.
Result<std::string> readSecretLine(int fd = 0);

}  // namespace quillmar
