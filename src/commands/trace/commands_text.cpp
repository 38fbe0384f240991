/*
 * Builds shell command lines that re-run trace subcommands. Each ID or name is passed through
 * shellQuote and placed after "--", so a value starting with a dash is not read as a flag.
 */
#include "commands/trace/commands_text.h"
#include "commands/layers.h"

#include "term/quote.h"

namespace quillmar::commands {

std::string formatTraceShowCommand(const std::string& traceId) {
    return "quillmar trace show -- " + shellQuote(traceId);
}

std::string formatTraceSpanCommand(const std::string& traceId, const std::string& spanId) {
    return "quillmar trace span -- " + shellQuote(traceId) + " " + shellQuote(spanId);
}

std::string formatTraceCallCommand(const std::string& traceId, const std::string& callName) {
    return "quillmar trace call -- " + shellQuote(traceId) + " " + shellQuote(callName);
}

}  // namespace quillmar::commands
