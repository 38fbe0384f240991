// `quillmar import`: exchange a CLI token for the settings and store them.
#include "cli/root.h"
#include "commands/layers.h"
#include "commands/registry.h"
#include "commands/setup/import_flow.h"
#include "term/style.h"

namespace quillmar::commands {

namespace {

void runImport(cli::Invocation& invocation) {
    Output& out = invocation.out;
    printCommandTitle(out, "Quillmar CLI Import");
    runImportFlow(out, invocation.args, true);
}

}  // namespace

void registerImportCommand(cli::Command& root) {
    auto command = std::make_unique<cli::Command>("import <token>", "Import your profiling settings");
    command->longText = "Import your profiling settings (saved into ~/.quillmar/settings.json).";
    command->args = cli::ArgsRule::atMost(1);
    command->handler = runImport;
    addImportEndpointFlag(*command);
    cli::addRootCommand(root, cli::HelpGroup::GettingStarted, 10, std::move(command));
}

}  // namespace quillmar::commands
