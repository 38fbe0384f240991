#pragma once
// GET /apps/api/<org>/<project>/incidents and .../incidents/<id>: the
// monitoring incidents of the sample projects.
namespace httplib {
class Server;
}

namespace quillmar::sandbox {

struct SandboxContext;

void registerIncidentRoutes(httplib::Server& server, const SandboxContext& context);

}  // namespace quillmar::sandbox
