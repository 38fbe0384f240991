#pragma once
// GET /apps/api/<org>/<project>/observations and .../observations/<id>: the
// findings of the sample projects' services.
namespace httplib {
class Server;
}

namespace quillmar::sandbox {

struct SandboxContext;

void registerObservationRoutes(httplib::Server& server, const SandboxContext& context);

}  // namespace quillmar::sandbox
