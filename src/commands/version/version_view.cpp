/*
 * Shows the version string as one plain line, or as the single member "version" of the JSON
 * document.
 */
#include "commands/version/version_view.h"

namespace quillmar::commands {

cli::ViewPtr versionView(std::string version) {
    return cli::makeView(std::move(version), renderVersion, writeVersionJson);
}

void renderVersion(Output& out, const std::string& version) { out.line(version); }

void writeVersionJson(JsonDocument& doc, const std::string& version) { doc.member("version", version); }

}  // namespace quillmar::commands
