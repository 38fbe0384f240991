/*
 * Runs `version` by wrapping the string from cli::version() in the version view.
 */
#include "commands/version/version.h"

#include "cli/root.h"
#include "commands/version/version_view.h"

namespace quillmar::commands {

cli::ViewPtr showVersion(const VersionOptions&, cli::Context&) { return versionView(cli::version()); }

}  // namespace quillmar::commands
