// `quillmar version`.
#include "cli/declare.h"
#include "cli/root.h"
#include "commands/registry.h"
#include "commands/version/version.h"
#include "commands/version/version_view.h"

namespace quillmar::commands {

// Builds the `version` command, binds showVersion as its run function and writeVersionJson as its
// JSON writer, then adds it to the root under the Additional help group.
void registerVersionCommand(cli::Command& root) {
    auto command = std::make_unique<cli::Command>("version", "Print the version of Quillmar CLI");
    command->longText = "Prints the version of Quillmar CLI then quits.";
    cli::Declare<VersionOptions> declare(*command);
    declare.json(writeVersionJson);
    declare.run(showVersion);
    // The command is moved into the root, so it must not be used after this call.
    cli::addRootCommand(root, cli::HelpGroup::Additional, 60, std::move(command));
}

}  // namespace quillmar::commands
