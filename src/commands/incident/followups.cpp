/*
 * Builds incident commands as text. incidentShowCommand joins the words itself and shell-quotes
 * only the project. incidentListWords keeps the same default-skipping rules as the word-list
 * builder. incidentListCommand formats its words with formatCommandLine's default quoting.
 */
#include "commands/incident/followups.h"
#include "commands/layers.h"

#include "term/quote.h"

namespace quillmar::commands {

std::string incidentShowCommand(const std::string& project, int64_t id) {
    // Only the project goes through shellQuote; the ID is digits from std::to_string.
    return "quillmar incident show " + shellQuote(project) + " " + std::to_string(id);
}

CommandWords incidentListWords(const std::string& project, const std::string& service,
                               const std::string& environment, const std::string& status, int64_t page) {
    CommandWords words{"quillmar", "incident", "list", project};
    if (!environment.empty()) words.push_back("--environment=" + environment);
    if (!service.empty()) words.push_back("--service=" + service);
    // An empty status or "open" adds no flag.
    if (!status.empty() && status != "open") words.push_back("--status=" + status);
    if (page >= 2) words.push_back("--page=" + std::to_string(page));
    return words;
}

std::string incidentListCommand(const std::string& project, const std::string& service,
                                const std::string& environment, const std::string& status, int64_t page) {
    return formatCommandLine(incidentListWords(project, service, environment, status, page));
}

}  // namespace quillmar::commands
