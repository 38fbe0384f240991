#include <cstdio>
#include "commands/layers.h"

#include "cli/json_output.h"
#include "cli/root.h"
#include "commands/registry.h"

namespace quillmar::commands {

namespace {
void showVersion(cli::Invocation& invocation) {
    if (cli::jsonRequested(invocation)) {
        JsonDocument document = cli::newJsonDocument(invocation);
        document.member("version", cli::version());
        return cli::printJson(invocation, document);
    }
    invocation.out.line(cli::version());
}
}  // namespace

void registerVersionCommand(cli::Command& root) {
    auto command = std::make_unique<cli::Command>("version", "Print the version of Quillmar CLI");
    command->longText = "Prints the version of Quillmar CLI then quits.";
    command->handler = showVersion;
    cli::addJsonFlags(*command);
    cli::addRootCommand(root, cli::HelpGroup::Additional, 60, std::move(command));
}

}  // namespace quillmar::commands
