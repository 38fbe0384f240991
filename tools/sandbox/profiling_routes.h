#pragma once
// Profiling runs: the profiling hash, a small PHP page to profile, and the
// traces of a run, which appear once the page was requested with the run's
// hand-off headers (as the PHP extension would report them).
namespace httplib {
class Server;
}

namespace quillmar::sandbox {

struct SandboxContext;

// The page to profile: GET <base> + kProfiledPagePath.
inline constexpr const char* kProfiledPagePath = "/shop/checkout.php";

void registerProfilingRoutes(httplib::Server& server, const SandboxContext& context);

}  // namespace quillmar::sandbox
