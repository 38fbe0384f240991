#pragma once
// Ready-to-run observation commands printed under views (also by the service report).
#include <string>
#include "commands/command_line.h"
#include "commands/layers.h"

namespace quillmar::commands {

// "quillmar observation list <project>" plus --environment / --service when given.
std::string observationCommand(const std::string& project, const std::string& service,
                               const std::string& environment);
CommandWords observationListWords(const std::string& project, const std::string& service,
                                  const std::string& environment);

// "quillmar observation show <project> <id>" plus --environment / --service;
// an id beginning with "-" goes last, after "--", so it is not read as a flag.
std::string observationShowCommand(const std::string& project, const std::string& id, const std::string& service,
                                   const std::string& environment);

// "quillmar trace show -- <trace id>".
std::string observationTraceCommand(const std::string& traceId);

}  // namespace quillmar::commands
