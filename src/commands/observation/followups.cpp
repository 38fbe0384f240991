/*
 * Builds the same suggested observation commands as single shell lines. Every user value passes
 * through shellQuote. observationListWords keeps a word list that formatCommandLine joins, while
 * the show and trace commands are assembled directly as strings.
 */
#include "commands/observation/followups.h"
#include "commands/layers.h"

#include "term/quote.h"
#include "util/strings.h"

namespace quillmar::commands {

namespace {

// Each flag carries its own leading space, so the result can be appended straight after the
// previous word; with both values empty it is "".
std::string selectionFlags(const std::string& service, const std::string& environment) {
    std::string flags;
    if (!environment.empty()) flags += " --environment=" + shellQuote(environment);
    if (!service.empty()) flags += " --service=" + shellQuote(service);
    return flags;
}

}  // namespace

CommandWords observationListWords(const std::string& project, const std::string& service,
                                  const std::string& environment) {
    CommandWords words{"quillmar", "observation", "list", project};
    // Environment comes before service here too. Empty values add no flag.
    if (!environment.empty()) words.push_back("--environment=" + environment);
    if (!service.empty()) words.push_back("--service=" + service);
    return words;
}

std::string observationCommand(const std::string& project, const std::string& service,
                               const std::string& environment) {
    // This uses formatCommandLine's default quoting, not an explicit FlagQuoting mode.
    return formatCommandLine(observationListWords(project, service, environment));
}

std::string observationShowCommand(const std::string& project, const std::string& id, const std::string& service,
                                   const std::string& environment) {
    std::string command = "quillmar observation show " + shellQuote(project);
    const bool looksLikeFlag = startsWith(id, "-");
    // With id "-x", project "p" and service "web" the line is "quillmar observation show" followed
    // by the quoted "p", then " --service=" and the quoted "web", and finally " -- " and the
    // quoted "-x".
    if (!looksLikeFlag) command += " " + shellQuote(id);
    command += selectionFlags(service, environment);
    if (looksLikeFlag) command += " -- " + shellQuote(id);
    return command;
}

std::string observationTraceCommand(const std::string& traceId) {
    // The "--" is written whatever the trace ID begins with.
    return "quillmar trace show -- " + shellQuote(traceId);
}

}  // namespace quillmar::commands
