#pragma once
// Abandoning requests from another thread: the MCP server drops the backend
// request of a call whose client cancelled it or has gone away.
#include <chrono>
#include <optional>

#include <curl/curl.h>

namespace quillmar::backend::http {

// The request in flight fails at once, and so does every later one until
// allowRequests(); their error reads "request abandoned".
void abandonRequests();
void allowRequests();
bool requestsAbandoned();

// How long the request in flight has been waiting; nothing when none is.
std::optional<std::chrono::milliseconds> requestInFlightFor();

// What perform() hands to libcurl so that an abandoned transfer ends at once:
// its sockets are shut down, and its progress callback aborts it.
class AbandonableTransfer {
public:
    AbandonableTransfer();
    ~AbandonableTransfer();
    AbandonableTransfer(const AbandonableTransfer&) = delete;
    AbandonableTransfer& operator=(const AbandonableTransfer&) = delete;

    static curl_socket_t openSocket(void* data, curlsocktype purpose, curl_sockaddr* address);
    static int closeSocket(void* data, curl_socket_t socket);
    static int progress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
};

}  // namespace quillmar::backend::http
