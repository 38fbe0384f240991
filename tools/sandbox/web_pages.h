#pragma once
// The web application's pages that the sandbox's records link to: it has no
// web application, so each page says what the hosted one would show there.
namespace httplib {
class Server;
}

namespace quillmar::sandbox {

struct SandboxContext;

void registerWebPages(httplib::Server& server, const SandboxContext& context);

}  // namespace quillmar::sandbox
