// The `cache` command group: the local trace cache.
#include "cli/declare.h"
#include "cli/root.h"
#include "commands/cache/cache.h"
#include "commands/registry.h"

namespace quillmar::commands {

// Builds the cache group with its single clear subcommand, binds clearCache through Declare with
// an empty options struct, and places the group in the additional help group at order 55.
void registerCacheCommands(cli::Command& root) {
    auto cache = std::make_unique<cli::Command>("cache", "Manage the local trace cache");
    auto clear = std::make_unique<cli::Command>("clear", "Delete the local trace cache");
    cli::Declare<CacheClearOptions> declare(*clear);
    declare.run(clearCache);
    cache->addCommand(std::move(clear));
    cli::addRootCommand(root, cli::HelpGroup::Additional, 55, std::move(cache));
}

}  // namespace quillmar::commands
