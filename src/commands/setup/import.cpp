// `quillmar import`: exchange a CLI token for the settings and store them.
#include "commands/layers.h"
#include "commands/setup/import_flow.h"
#include "commands/setup/setup.h"
#include "term/style.h"

namespace quillmar::commands {

cli::ViewPtr runImport(const ImportOptions& options, cli::Context& context) {
    printCommandTitle(context.out, "Quillmar CLI Import");
    runImportFlow(context.out, options.words, options.endpoint, true);
    return nullptr;
}

}  // namespace quillmar::commands
