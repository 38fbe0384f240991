// `quillmar import` and `quillmar init`: their declarations.
#include "backend/settings.h"
#include "cli/declare.h"
#include "cli/root.h"
#include "commands/registry.h"
#include "commands/setup/setup.h"

namespace quillmar::commands {

namespace {

// Both commands share this --endpoint flag, which has no short letter and defaults to
// kDefaultEndpointBase. So import and init fetch settings from the same place unless told
// otherwise.
template <class Options>
void declareEndpoint(cli::Declare<Options>& declare) {
    declare.flag(&Options::endpoint, "endpoint", 0, kDefaultEndpointBase, "Quillmar endpoint to import data from.");
}

}  // namespace

void registerImportCommand(cli::Command& root) {
    auto command = std::make_unique<cli::Command>("import <token>", "Import your profiling settings");
    command->longText = "Import your profiling settings (saved into ~/.quillmar/settings.json).";
    // At most one positional argument is allowed. It reaches runImportFlow through
    // ImportOptions::words, where exactly one word is taken as the token and none means refresh or
    // prompt.
    command->args = cli::ArgsRule::atMost(1);
    cli::Declare<ImportOptions> declare(*command);
    // An empty token given is still a token: the words are read whole.
    declare.words(&ImportOptions::words);
    declare.describedArgument("token", cli::Presence::Optional);
    declareEndpoint(declare);
    declare.run(runImport);
    cli::addRootCommand(root, cli::HelpGroup::GettingStarted, 10, std::move(command));
}

// init takes no token argument; a token comes only from --api-token or the environment, and
// without one the stored settings or the prompt are used.
void registerInitCommand(cli::Command& root) {
    auto command = std::make_unique<cli::Command>("init", "Set up the Quillmar CLI for your project");
    command->longText =
        "Set up the Quillmar CLI for your project.\n\n"
        "Makes sure that CLI settings have been imported. When none are available\n"
        "yet, it asks for a CLI token and imports the settings.";
    cli::Declare<InitOptions> declare(*command);
    declareEndpoint(declare);
    // An empty value here lets runInit fall back to the environment variable instead.
    declare.flag(&InitOptions::apiToken, "api-token", 0, "",
                 "CLI token to import settings with. Falls back to QUILLMAR_INIT_API_TOKEN.");
    declare.flag(&InitOptions::project, "project", 0, "",
                 "Default Quillmar project to configure. Falls back to QUILLMAR_INIT_PROJECT.");
    // Without this flag, a configured default that is still accessible is kept. With it, the
    // project is chosen again, and an explicit name that matches the current default is rewritten.
    declare.flag(&InitOptions::reinitialize, "reinitialize", 0, false,
                 "Select a new default Quillmar project\nUpdate the CLI token via: quillmar import $newToken");
    declare.run(runInit);
    cli::addRootCommand(root, cli::HelpGroup::GettingStarted, 5, std::move(command));
}

}  // namespace quillmar::commands
