#pragma once
// The checks made before a profiling hash is requested, and what they print.
#include <string>

#include "term/output.h"
#include "backend/run_php_setup.h"
#include "backend/settings.h"
#include "util/result.h"
#include "commands/layers.h"

namespace quillmar::commands {

// Nothing is checked for executables other than PHP. A PHP setup without the
// extension or an API key only warns; an API key of another project fails.
Status ValidateProfilingPreconditions(Output& out, const GlobalSettings& settings, const SetupDataProvider& provider,
                                      const std::string& projectName, const std::string& executable);

// --show-details needs the project's AI Agents beta; explains it when missing.
bool resolveShowDetailsAvailability(Output& out, const GlobalSettings& settings, bool requested, const Application& application);

}  // namespace quillmar::commands
