// `quillmar cache clear`: deletes the local trace cache.
#include "backend/trace_cache.h"
#include "commands/cache/cache.h"

namespace quillmar::commands {

// Deletes the files without opening the database, so a damaged cache can be
// cleared too.
cli::ViewPtr clearCache(const CacheClearOptions&, cli::Context& context) {
    if (auto status = backend::ClearTraceCache(); !status)
        throw cli::NewCommandError(cli::ExitStatus::BadInput, status.errorText());
    context.out.write("Trace cache cleared.\n");
    return nullptr;
}

}  // namespace quillmar::commands
