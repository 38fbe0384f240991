#pragma once
// Reading answers to interactive prompts from standard input.
#include <string>

#include "term/output.h"
#include "util/result.h"

namespace quillmar {

// Reads one line from `fd`, one byte at a time so nothing past the newline is
// consumed (a later prompt reads the next line). The end of input ends the
// line. Surrounding white space is removed. `prompted` is where the question
// was written: it is flushed first.
Result<std::string> readTrimmedLine(term::Output& prompted, int fd = 0);

// Like readTrimmedLine, but when `fd` is standard input and a terminal the
// typed text is not echoed; a newline is written to `prompted` afterwards in
// its place.
Result<std::string> readSecretLine(term::Output& prompted, int fd = 0);

}  // namespace quillmar
