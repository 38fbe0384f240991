#include "commands/incident/followups.h"
#include "commands/layers.h"

#include "term/quote.h"

namespace quillmar::commands {

std::string incidentShowCommand(const std::string& project, int64_t id) {
    return "quillmar incident show " + shellQuote(project) + " " + std::to_string(id);
}

std::string incidentListCommand(const std::string& project, const std::string& service,
                                const std::string& environment, const std::string& status, int64_t page) {
    std::string command = "quillmar incident list " + shellQuote(project);
    if (!environment.empty()) command += " --environment=" + shellQuote(environment);
    if (!service.empty()) command += " --service=" + shellQuote(service);
    if (!status.empty() && status != "open") command += " --status=" + shellQuote(status);
    if (page >= 2) command += " --page=" + std::to_string(page);
    return command;
}

}  // namespace quillmar::commands
