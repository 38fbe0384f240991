#pragma once
// Ready-to-run incident commands printed under views (also by the service report).
#include <cstdint>
#include <string>
#include "commands/command_line.h"
#include "commands/layers.h"

namespace quillmar::commands {

// "quillmar incident show <project> <id>".
std::string incidentShowCommand(const std::string& project, int64_t id);

// "quillmar incident list <project>" with only the flags that differ from
// their defaults (empty filters, status "open", page 1 are left out).
std::string incidentListCommand(const std::string& project, const std::string& service,
                                const std::string& environment, const std::string& status, int64_t page);
CommandWords incidentListWords(const std::string& project, const std::string& service,
                               const std::string& environment, const std::string& status, int64_t page);

}  // namespace quillmar::commands
