#pragma once
// An HTTP server on 127.0.0.1 that serves on a background thread: the
// sandbox executable and in-process fake backends in tests use it.
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace quillmar::sandbox {

class LoopbackServer {
public:
    // Binds at once; port 0 picks a free port. Check bound() afterwards.
    explicit LoopbackServer(int port = 0);
    ~LoopbackServer();

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return *server_; }
    bool bound() const { return port_ > 0; }
    int port() const { return port_; }
    std::string baseUrl() const;  // "http://127.0.0.1:PORT"

    // Starts serving on a background thread and returns once connections are
    // accepted. Register routes before calling it.
    void start();
    void stop();

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = -1;
    bool started_ = false;  // httplib servers cannot listen a second time
    std::thread thread_;
};

}  // namespace quillmar::sandbox
