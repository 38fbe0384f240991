// `quillmar cache clear`: deletes the local trace cache.
#include <cstdio>
#include "commands/layers.h"

#include "cli/errors.h"
#include "cli/root.h"
#include "commands/registry.h"
#include "backend/trace_cache.h"

namespace quillmar::commands {

namespace {

// Deletes the files without opening the database, so a damaged cache can be
// cleared too.
void clearCache(cli::Invocation& invocation) {
    Output& out = invocation.out;
    if (auto status = backend::ClearTraceCache(); !status) throw cli::NewCommandError(cli::ExitStatus::BadInput, status.errorText());
    out.write("Trace cache cleared.\n");
}

}  // namespace

void registerCacheCommands(cli::Command& root) {
    auto cache = std::make_unique<cli::Command>("cache", "Manage the local trace cache");
    auto& clear = cache->addCommand("clear", "Delete the local trace cache");
    clear.handler = clearCache;
    cli::addRootCommand(root, cli::HelpGroup::Additional, 55, std::move(cache));
}

}  // namespace quillmar::commands
