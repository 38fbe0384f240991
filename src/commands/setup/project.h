#pragma once
// `init`'s choice of a default project: for the git repository
// (.quillmar.json at its root) or globally (settings.json).
#include <string>

#include "backend/settings.h"
#include "term/output.h"
#include "commands/layers.h"

namespace quillmar::commands {

struct ConfiguredProject {
    std::string name;
    GlobalSettings settings;  // as refreshed from the backend
};

// Keeps a valid configured default unless `reinitialize`; otherwise uses
// `explicitProject` or asks on standard input. Throws CommandError.
ConfiguredProject configureProject(Output& out, const std::string& explicitProject, bool reinitialize);

}  // namespace quillmar::commands
