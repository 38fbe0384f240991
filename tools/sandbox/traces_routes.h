#pragma once
// The trace endpoints: traces of a profiling run, the detailed summary of a
// trace, and span and call details.
namespace httplib {
class Server;
}

namespace quillmar::sandbox {

struct SandboxContext;

void registerTracesRoutes(httplib::Server& server, const SandboxContext& context);

}  // namespace quillmar::sandbox
