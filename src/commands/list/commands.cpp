// `quillmar list`: the accessible projects with their default markers.
#include "cli/declare.h"
#include "cli/root.h"
#include "commands/list/list.h"
#include "commands/registry.h"
#include "commands/list/list_view.h"

namespace quillmar::commands {

// Declares `list` with its JSON writer and run function, then adds it to the root's core help
// group with 20.
void registerListCommand(cli::Command& root) {
    auto command = std::make_unique<cli::Command>("list", "Print a list of all available projects");
    cli::Declare<ProjectListOptions> declare(*command);
    declare.json(writeProjectListJson);
    declare.run(list);
    cli::addRootCommand(root, cli::HelpGroup::Core, 20, std::move(command));
}

}  // namespace quillmar::commands
