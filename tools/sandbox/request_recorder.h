#pragma once
// Keeps every request a test server receives, so tests can check exactly
// what the client sent.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

namespace quillmar::sandbox {

struct RecordedRequest {
    std::string method;
    std::string target;  // the request target as sent: path and query, still escaped
    std::string path;    // the path, unescaped
    std::string query;   // the raw text after "?", empty when absent
    std::vector<std::pair<std::string, std::string>> headers;  // as received
    std::string body;

    // The first value of the header, matching its name without regard to case.
    std::optional<std::string> header(std::string_view name) const;
};

class RequestRecorder {
public:
    // Records every request the server answers. A request is recorded before
    // its answer is sent, so it is in the list once the client has the answer.
    // Bodies are kept for requests that matched a route (others are not read).
    void attach(httplib::Server& server);

    void record(const httplib::Request& request);
    std::vector<RecordedRequest> requests() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
};

}  // namespace quillmar::sandbox
