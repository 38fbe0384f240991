#include "loopback_server.h"

#include <httplib.h>

#include <sys/socket.h>

#include <chrono>

namespace quillmar::sandbox {

LoopbackServer::LoopbackServer(int port) : server_(std::make_unique<httplib::Server>()) {
    // Stopping waits for idle keep-alive connections to time out; keep that short.
    server_->set_keep_alive_timeout(1);
    // Only SO_REUSEADDR: the library's default also sets SO_REUSEPORT, which
    // would let a second server bind the same port without an error.
    server_->set_socket_options([](int socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    if (port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
    } else if (server_->bind_to_port("127.0.0.1", port)) {
        port_ = port;
    }
}

LoopbackServer::~LoopbackServer() {
    // The listening socket is only closed by stopping a running server; a
    // server that was started and stopped already has closed it.
    if (bound() && !started_) start();
    stop();
}

std::string LoopbackServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LoopbackServer::start() {
    if (!bound() || thread_.joinable() || started_) return;
    started_ = true;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only takes effect on a running server, so wait until it runs.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LoopbackServer::stop() {
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

}  // namespace quillmar::sandbox
