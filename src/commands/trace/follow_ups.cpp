/*
 * Builds the follow-up commands for a trace, a span or a call in two forms: a list of words for
 * JSON output, and one line for text. Each line is formatted with WholeWord quoting from the same
 * words the JSON form uses, so the two forms always name the same arguments in the same order.
 */
#include "commands/trace/follow_ups.h"

#include <vector>

#include "commands/command_line.h"

namespace quillmar::commands {

CommandWords traceShowWords(const std::string& traceId) { return {"quillmar", "trace", "show", "--", traceId}; }

CommandWords traceSpanWords(const std::string& traceId, const std::string& spanId) {
    return {"quillmar", "trace", "span", "--", traceId, spanId};
}

CommandWords traceCallWords(const std::string& traceId, const std::string& callName) {
    return {"quillmar", "trace", "call", "--", traceId, callName};
}

std::string formatTraceShowCommand(const std::string& traceId) { return formatCommandLine(traceShowWords(traceId), FlagQuoting::WholeWord); }

std::string formatTraceSpanCommand(const std::string& traceId, const std::string& spanId) {
    return formatCommandLine(traceSpanWords(traceId, spanId), FlagQuoting::WholeWord);
}

std::string formatTraceCallCommand(const std::string& traceId, const std::string& callName) {
    return formatCommandLine(traceCallWords(traceId, callName), FlagQuoting::WholeWord);
}

}  // namespace quillmar::commands
