#pragma once
// A local stand-in for the backend: registers every route family on a server
// and records the requests it receives.
//
// Each resource family lives in its own <family>_routes.h/.cpp with a
// register<Family>Routes(httplib::Server&, const SandboxContext&) function,
// called from the constructor.
#include <ctime>
#include <memory>
#include <string>

#include "request_recorder.h"
#include "sandbox_context.h"

namespace httplib {
class Server;
}

namespace quillmar::sandbox {

struct SandboxOptions {
    std::string token = kDefaultDemoToken;
    std::string baseUrl;  // see SandboxContext::baseUrl
    std::time_t fixedNow = 0;  // 0: the time the sandbox starts; see SandboxContext::fixedNow
    std::shared_ptr<WorldState> state = nullptr;  // null: a new one kept in memory only
};

class Sandbox {
public:
    // Routes are registered on `server`, which must outlive the sandbox and
    // must not be serving yet.
    Sandbox(httplib::Server& server, SandboxOptions options = {});

    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const SandboxContext& context() const { return context_; }
    const RequestRecorder& recorder() const { return recorder_; }
    RequestRecorder& recorder() { return recorder_; }

private:
    SandboxContext context_;
    RequestRecorder recorder_;
};

}  // namespace quillmar::sandbox
