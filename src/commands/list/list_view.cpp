#include "commands/list/list_view.h"

#include <fmt/format.h>

#include "backend/project_resolution.h"
#include "term/style.h"

namespace quillmar::commands {

std::string formatProjectListSuffix(const std::string& name, const SettingsContext& context) {
    std::vector<std::string> labels;
    if (isGlobalDefaultProject(name, context)) labels.push_back("global default");
    if (isRepositoryDefaultProject(name, context)) labels.push_back("repository default");
    if (labels.empty()) return "";
    return " (" + fmt::format("{}", fmt::join(labels, ", ")) + ")";
}

std::string formatProjectListEntry(const std::string& name, const SettingsContext& context) {
    std::string entry = name + formatProjectListSuffix(name, context);
    return isDefaultProject(name, context) ? terminalBold(entry) : entry;
}

cli::ViewPtr projectListView(ProjectList projects) {
    return cli::makeView(std::move(projects), renderProjectList, writeProjectListJson);
}

void renderProjectList(Output& out, const ProjectList& projects) {
    std::string rendered =
        fmt::format("You currently have the following {} project(s) configured:\n", projects.names.size());
    for (const auto& name : projects.names) rendered += "  - " + formatProjectListEntry(name, projects.context) + "\n";
    rendered += "\n\nIf you are missing a project you my need to reimport the settings.\n";
    rendered += "Visit " + projects.importSettingsUrl + " for more information.\n";
    out.write(rendered);
}

void writeProjectListJson(JsonDocument& doc, const ProjectList& projects) {
    wire::Writer& writer = doc.writer();
    writer.key("projects");
    writer.beginArray();
    for (const std::string& name : projects.names) {
        writer.beginObject();
        writer.key("project");
        writer.string(name);
        writer.key("globalDefault");
        writer.boolean(isGlobalDefaultProject(name, projects.context));
        writer.key("repositoryDefault");
        writer.boolean(isRepositoryDefaultProject(name, projects.context));
        writer.endObject();
    }
    writer.endArray();
    doc.member("importSettingsUrl", projects.importSettingsUrl);
}

}  // namespace quillmar::commands
