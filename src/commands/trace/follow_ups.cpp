#include "commands/trace/follow_ups.h"

#include <vector>

#include "term/quote.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

std::string traceCommandLine(const CommandWords& words) {
    std::vector<std::string> quoted;
    quoted.reserve(words.size());
    for (const auto& word : words) quoted.push_back(shellQuote(word));
    return join(quoted, " ");
}

}  // namespace

CommandWords traceShowWords(const std::string& traceId) { return {"quillmar", "trace", "show", "--", traceId}; }

CommandWords traceSpanWords(const std::string& traceId, const std::string& spanId) {
    return {"quillmar", "trace", "span", "--", traceId, spanId};
}

CommandWords traceCallWords(const std::string& traceId, const std::string& callName) {
    return {"quillmar", "trace", "call", "--", traceId, callName};
}

std::string formatTraceShowCommand(const std::string& traceId) { return traceCommandLine(traceShowWords(traceId)); }

std::string formatTraceSpanCommand(const std::string& traceId, const std::string& spanId) {
    return traceCommandLine(traceSpanWords(traceId, spanId));
}

std::string formatTraceCallCommand(const std::string& traceId, const std::string& callName) {
    return traceCommandLine(traceCallWords(traceId, callName));
}

}  // namespace quillmar::commands
