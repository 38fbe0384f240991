/*
 * Keeps one process-wide, mutex-guarded state that lets another thread abandon HTTP transfers. The
 * state holds a flag, the set of sockets libcurl has open and when the current transfer began.
 * libcurl's socket callbacks register and forget sockets and check the flag, and the progress
 * callback checks it too. abandonRequests sets the flag and shuts down every registered socket so
 * a blocked transfer wakes; allowRequests clears the flag for later requests.
 */
#include "backend/http_abandon.h"

#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <set>

namespace quillmar::backend::http {

namespace {

using Clock = std::chrono::steady_clock;

// Reached from libcurl's callbacks up to the end of the process (pooled
// connections are closed at exit), so never destroyed.
struct AbandonState {
    std::mutex mutex;
    bool abandoned = false;
    std::set<curl_socket_t> sockets;  // open sockets of libcurl's connections
    // A single slot: each AbandonableTransfer sets it on construction and clears it on
    // destruction.
    std::optional<Clock::time_point> inFlightSince;
};

AbandonState& state() {
    // Initialization of a function-local static is done once, even when several threads call this
    // at the same time.
    static auto* shared = new AbandonState;
    return *shared;
}

}  // namespace

void abandonRequests() {
    AbandonState& s = state();
    std::lock_guard lock(s.mutex);
    // Done under the same lock that closeSocket takes, so only sockets that are still open are
    // shut down.
    s.abandoned = true;
    // Wakes a transfer waiting for an answer; libcurl sees the connection end.
    for (curl_socket_t socket : s.sockets) ::shutdown(socket, SHUT_RDWR);
}

void allowRequests() {
    AbandonState& s = state();
    std::lock_guard lock(s.mutex);
    s.abandoned = false;
}

bool requestsAbandoned() {
    AbandonState& s = state();
    std::lock_guard lock(s.mutex);
    return s.abandoned;
}

std::optional<std::chrono::milliseconds> requestInFlightFor() {
    AbandonState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.inFlightSince) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *s.inFlightSince);
}

AbandonableTransfer::AbandonableTransfer() {
    AbandonState& s = state();
    std::lock_guard lock(s.mutex);
    s.inFlightSince = Clock::now();
}

AbandonableTransfer::~AbandonableTransfer() {
    AbandonState& s = state();
    std::lock_guard lock(s.mutex);
    s.inFlightSince.reset();
}

curl_socket_t AbandonableTransfer::openSocket(void*, curlsocktype, curl_sockaddr* address) {
    AbandonState& s = state();
    std::lock_guard lock(s.mutex);
    // Once abandoned, no new connection is opened; returning CURL_SOCKET_BAD makes libcurl fail
    // the connect.
    if (s.abandoned) return CURL_SOCKET_BAD;
    // SOCK_CLOEXEC keeps the socket from being inherited by programs started with exec.
    const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (socket != CURL_SOCKET_BAD) s.sockets.insert(socket);
    return socket;
}

int AbandonableTransfer::closeSocket(void*, curl_socket_t socket) {
    AbandonState& s = state();
    std::lock_guard lock(s.mutex);
    // Erased under the lock before closing, so abandonRequests never shuts down a descriptor
    // number the system may have reused.
    s.sockets.erase(socket);
    return ::close(socket);
}

int AbandonableTransfer::progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // libcurl calls this while the transfer runs; a nonzero return makes it abort the transfer.
    return requestsAbandoned() ? 1 : 0;
}

}  // namespace quillmar::backend::http
