/*
 * Records each request a server receives so tests can inspect it later. attach installs a
 * post-routing hook that calls record; record copies the method, target, path, raw query, client
 * headers and body into a RecordedRequest and appends it under the mutex. requests and clear take
 * the same lock, so readers get a consistent copy while the server keeps recording.
 */
#include "request_recorder.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace quillmar::sandbox {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The four-iterator form of std::equal returns false when the lengths differ. Widening to
    // unsigned char keeps tolower's input in range for bytes above 127.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// The server adds these to the request's headers itself; the client never sent them.
bool isServerAnnotation(std::string_view name) {
    // The names are compared exactly, as the server spells them, not case-insensitively.
    for (std::string_view annotation : {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"}) {
        if (name == annotation) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    // A linear scan that returns the first match, so a repeated header yields only its first
    // value.
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
}

void RequestRecorder::attach(httplib::Server& server) {
    // The lambda captures this, so the recorder must stay alive as long as the server can still
    // serve requests.
    server.set_post_routing_handler([this](const httplib::Request& request, httplib::Response&) { record(request); });
}

void RequestRecorder::record(const httplib::Request& request) {
    RecordedRequest entry;
    entry.method = request.method;
    entry.target = request.target;
    entry.path = request.path;
    // The query comes from the raw target, so it stays escaped. For "/a?x=1" it is "x=1"; a target
    // with no '?' leaves it empty.
    if (auto mark = request.target.find('?'); mark != std::string::npos) entry.query = request.target.substr(mark + 1);
    for (const auto& [name, value] : request.headers) {
        if (!isServerAnnotation(name)) entry.headers.emplace_back(name, value);
    }
    entry.body = request.body;

    // Only the append is locked; the entry is built beforehand without holding the mutex.
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(entry));
}

std::vector<RecordedRequest> RequestRecorder::requests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock, so callers can iterate it while new requests are still
    // being recorded.
    return requests_;
}

void RequestRecorder::clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

}  // namespace quillmar::sandbox
