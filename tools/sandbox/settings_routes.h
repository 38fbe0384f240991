#pragma once
// POST /apps/api/cli-settings: exchanges the CLI token for the settings.
namespace httplib {
class Server;
}

namespace quillmar::sandbox {

struct SandboxContext;

void registerSettingsRoutes(httplib::Server& server, const SandboxContext& context);

}  // namespace quillmar::sandbox
