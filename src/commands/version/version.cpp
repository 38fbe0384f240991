#include <cstdio>
#include "commands/layers.h"

#include "cli/root.h"
#include "commands/registry.h"

namespace quillmar::commands {

namespace {
void showVersion(cli::Invocation& invocation) {
    Output& out = invocation.out; out.printf("%s\n", cli::version().c_str()); }
}  // namespace

void registerVersionCommand(cli::Command& root) {
    auto command = std::make_unique<cli::Command>("version", "Print the version of Quillmar CLI");
    command->longText = "Prints the version of Quillmar CLI then quits.";
    command->handler = showVersion;
    cli::addRootCommand(root, "additional", std::move(command));
}

}  // namespace quillmar::commands
