/*
 * Implements the Inbox shared by the input reader and the answering thread; one mutex guards all
 * state and one condition variable signals changes. The reader pushes messages and finally calls
 * endInput. The answerer loops: it takes a message with next, handles it, asks finishRunning
 * whether to send the answer, and calls close when done. cancel and dropAll can come at any time
 * and abandon the backend HTTP requests of the running call.
 */
#include "commands/mcp/inbox.h"

#include <algorithm>

#include "backend/http_abandon.h"

namespace quillmar::commands::mcp {

namespace {

const Json* requestId(const Received& message) {
    // Notifications, client responses and error replies give null, so only requests with an id can
    // be cancelled.
    const auto* request = std::get_if<Request>(&message);
    return request && !request->notification ? &request->id : nullptr;
}

}  // namespace

void Inbox::push(Received message) {
    std::lock_guard lock(mutex_);
    // After dropAll, newly received messages are discarded.
    if (dropped_) return;
    queue_.push_back(std::move(message));
    changed_.notify_all();
}

void Inbox::endInput() {
    std::lock_guard lock(mutex_);
    inputEnded_ = true;
    changed_.notify_all();
}

std::optional<Received> Inbox::next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !queue_.empty() || inputEnded_ || dropped_; });
    // An empty queue after waking means the input ended or everything was dropped. Messages still
    // queued at endInput are handed out before this returns nothing.
    if (queue_.empty()) return std::nullopt;
    Received message = std::move(queue_.front());
    queue_.pop_front();
    const Json* id = requestId(message);
    // The running id is recorded so cancel can match it, and each new message starts out wanted.
    runningId_ = id ? std::optional<Json>(*id) : std::nullopt;
    runningWanted_ = true;
    return message;
}

bool Inbox::finishRunning() {
    std::lock_guard lock(mutex_);
    runningId_.reset();
    if (dropped_) return false;
    // A cancelled call's backend request was dropped; the next may make its own.
    if (!runningWanted_) backend::http::allowRequests();
    return runningWanted_;
}

void Inbox::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
}

void Inbox::cancel(const Json& id) {
    std::lock_guard lock(mutex_);
    if (runningId_ && *runningId_ == id) {
        runningWanted_ = false;
        backend::http::abandonRequests();
        return;
    }
    // Ids are compared as JSON values, so the string "1" and the integer 1 do not match.
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [&](const Received& message) {
                                    const Json* queued = requestId(message);
                                    return queued && *queued == id;
                                }),
                 queue_.end());
}

void Inbox::dropAll() {
    std::lock_guard lock(mutex_);
    dropped_ = true;
    queue_.clear();
    runningWanted_ = false;
    backend::http::abandonRequests();
    changed_.notify_all();
}

bool Inbox::waitClosed(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // Only close() ends the wait; endInput and dropAll also notify, but the predicate keeps
    // waiting for closed_.
    return changed_.wait_for(lock, timeout, [&] { return closed_; });
}

}  // namespace quillmar::commands::mcp
