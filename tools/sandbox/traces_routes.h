#pragma once
// The trace endpoints: the detailed summary of a trace, and span and call
// details (the traces of a profiling run are answered by the profiling routes).
namespace httplib {
class Server;
}

namespace quillmar::sandbox {

struct SandboxContext;

void registerTracesRoutes(httplib::Server& server, const SandboxContext& context);

}  // namespace quillmar::sandbox
