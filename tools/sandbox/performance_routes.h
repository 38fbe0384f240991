#pragma once
// GET /apps/api/<org>/<project>/project, .../performance, .../transaction/<id>
// and .../traces?opId[]=<id>: the shop's services and transactions, matching
// the sample traces, incidents, tracepoints and errors.
namespace httplib {
class Server;
}

namespace quillmar::sandbox {

struct SandboxContext;

void registerPerformanceRoutes(httplib::Server& server, const SandboxContext& context);

}  // namespace quillmar::sandbox
