#pragma once
// /apps/api/<org>/<app>/events: the releases and markers of acme/shop with
// their before/after comparisons, and creating events for any sample project.
namespace httplib {
class Server;
}

namespace quillmar::sandbox {

struct SandboxContext;

void registerEventsRoutes(httplib::Server& server, const SandboxContext& context);

}  // namespace quillmar::sandbox
