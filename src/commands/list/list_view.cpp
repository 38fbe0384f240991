/*
 * Turns a ProjectList into the text and JSON forms of the list view. Both walk the already sorted
 * names and ask the settings context which defaults each name is. The text form marks defaults in
 * a suffix and bolds those entries; the JSON form writes two booleans per entry, followed by the
 * import URL.
 */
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
    // For example, a name that is only the repository default gets " (repository default)".
    return " (" + fmt::format("{}", fmt::join(labels, ", ")) + ")";
}

std::string formatProjectListEntry(const std::string& name, const SettingsContext& context) {
    std::string entry = name + formatProjectListSuffix(name, context);
    // The bold is decided by isDefaultProject, apart from the two checks that build the suffix.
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

namespace {

struct ProjectListEntry {
    std::string project;
    bool globalDefault = false;
    bool repositoryDefault = false;
};

inline auto wireFields(const ProjectListEntry*) {
    using namespace wire;
    using E = ProjectListEntry;
    return std::tuple{field("project", &E::project), field("globalDefault", &E::globalDefault),
                      field("repositoryDefault", &E::repositoryDefault)};
}

}  // namespace

// The names keep their sorted order; the entries are serialized through ProjectListEntry's
// wireFields.
void writeProjectListJson(JsonDocument& doc, const ProjectList& projects) {
    std::vector<ProjectListEntry> entries;
    for (const std::string& name : projects.names)
        entries.push_back({name, isGlobalDefaultProject(name, projects.context),
                           isRepositoryDefaultProject(name, projects.context)});
    doc.member("projects", entries).member("importSettingsUrl", projects.importSettingsUrl);
}

}  // namespace quillmar::commands
