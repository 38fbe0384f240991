#pragma once
// /apps/api/<org>/<app>/tracepoints and tracepoint-rule: the tracepoints of
// acme/shop with their retained traces, and creating rules for any sample
// project.
namespace httplib {
class Server;
}

namespace quillmar::sandbox {

struct SandboxContext;

void registerTracepointsRoutes(httplib::Server& server, const SandboxContext& context);

}  // namespace quillmar::sandbox
