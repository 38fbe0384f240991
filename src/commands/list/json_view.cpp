/*
 * Writes the `list` JSON document straight from the settings with the low-level writer. It emits a
 * projects array of sorted names, each with its global and repository default flags, then the
 * settings import page URL.
 */
#include "commands/list/json_view.h"

#include "commands/list/projects.h"

namespace quillmar::commands {

void writeProjectListJson(JsonDocument& doc, const GlobalSettings& settings, const SettingsContext& context) {
    wire::Writer& writer = doc.writer();
    writer.key("projects");
    writer.beginArray();
    for (const std::string& name : sortedProjectNames(settings)) {
        writer.beginObject();
        writer.key("project");
        writer.string(name);
        writer.key("globalDefault");
        writer.boolean(isGlobalDefaultProject(name, context));
        writer.key("repositoryDefault");
        writer.boolean(isRepositoryDefaultProject(name, context));
        writer.endObject();
    }
    writer.endArray();
    doc.member("importSettingsUrl", importSettingsPageURL(settings.Endpoint()));
}

}  // namespace quillmar::commands
