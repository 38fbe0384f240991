#pragma once
// The follow-up commands the trace views print. Every argument is shell
// quoted, and "--" ends option parsing so that IDs beginning with a dash work.
#include <string>

#include "commands/layers.h"
#include "term/json_document.h"

namespace quillmar::commands {

// The commands as words, for --json.
CommandWords traceShowWords(const std::string& traceId);
CommandWords traceSpanWords(const std::string& traceId, const std::string& spanId);
CommandWords traceCallWords(const std::string& traceId, const std::string& callName);

// The same commands as one line.
std::string formatTraceShowCommand(const std::string& traceId);
std::string formatTraceSpanCommand(const std::string& traceId, const std::string& spanId);
std::string formatTraceCallCommand(const std::string& traceId, const std::string& callName);

}  // namespace quillmar::commands
