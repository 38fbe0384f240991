/*
 * Builds the word lists and summary lines for the next commands printed under the observation
 * views. observationListWords and observationShowWords start from the program name, the subcommand
 * and the project, then append the environment and service flags through one helper. The two
 * FollowUps functions pick the first item of a list or of a detail record and turn it into one
 * suggested command. An empty input gives no suggestion.
 */
#include "commands/observation/follow_ups.h"

#include "util/strings.h"

namespace quillmar::commands {

namespace {

// Environment is appended before service. An empty value leaves its flag out, so the run command
// falls back on the project's configured value.
void addSelectionFlags(CommandWords& words, const std::string& service, const std::string& environment) {
    if (!environment.empty()) words.push_back("--environment=" + environment);
    if (!service.empty()) words.push_back("--service=" + service);
}

}  // namespace

CommandWords observationListWords(const std::string& project, const std::string& service,
                                  const std::string& environment) {
    CommandWords words{"quillmar", "observation", "list", project};
    addSelectionFlags(words, service, environment);
    return words;
}

std::string observationCommand(const std::string& project, const std::string& service,
                               const std::string& environment) {
    // The words are joined with FlagQuoting::ValueOnly, the same mode the list view passes to
    // printFollowUps.
    return formatCommandLine(observationListWords(project, service, environment), FlagQuoting::ValueOnly);
}

CommandWords observationShowWords(const std::string& project, const std::string& id, const std::string& service,
                                  const std::string& environment) {
    CommandWords words{"quillmar", "observation", "show", project};
    // For example, project "p", id "-x" and service "web" give
    // {"quillmar","observation","show","p","--service=web","--","-x"}; id "oom" stays right after
    // "p".
    const bool looksLikeFlag = startsWith(id, "-");
    if (!looksLikeFlag) words.push_back(id);
    addSelectionFlags(words, service, environment);
    if (looksLikeFlag) {
        words.push_back("--");
        words.push_back(id);
    }
    return words;
}

// The "--" is always present, so a trace ID that begins with "-" is still read as an argument.
CommandWords observationTraceWords(const std::string& traceId) { return {"quillmar", "trace", "show", "--", traceId}; }

std::vector<FollowUp> observationListFollowUps(const ObservationList& list) {
    if (list.Observations.empty()) return {};
    // The observation's Type is used as its ID, together with the list's own project, service and
    // environment.
    return {{"Inspect an observation",
             observationShowWords(list.Project, list.Observations.front().Type, list.Service, list.Environment)}};
}

std::vector<FollowUp> observationDetailsFollowUps(const ObservationDetails& details) {
    // With no recent traces the detail view suggests nothing.
    if (details.RecentTraces.empty()) return {};
    return {{"Inspect a trace", observationTraceWords(details.RecentTraces.front().ID)}};
}

}  // namespace quillmar::commands
