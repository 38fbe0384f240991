#pragma once
// GET /apps/api/{org}/{project}/issues and /issues/{id}: error, non-fatal
// and slow SQL groups of the shop.
namespace httplib {
class Server;
}

namespace quillmar::sandbox {

struct SandboxContext;

void registerIssuesRoutes(httplib::Server& server, const SandboxContext& context);

}  // namespace quillmar::sandbox
