#pragma once
// Between the thread that reads the input and the one that answers: the
// received messages in order, the cancellation of a queued or running
// request, and the end of the input.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "commands/mcp/json_rpc.h"

namespace quillmar::commands::mcp {

class Inbox {
public:
    void push(Received message);
    void endInput();

    // The next message to answer (which becomes the running one); nothing
    // once the input has ended and every message was taken.
    std::optional<Received> next();
    // Ends the running request: whether its answer is still wanted.
    bool finishRunning();
    // Called when the answering thread is done (or has failed).
    void close();

    // A queued request with this id is dropped; a running one is marked
    // unwanted and its backend request abandoned.
    void cancel(const Json& id);
    // Nothing more is answered: the queue is dropped, the running request
    // marked unwanted, every backend request abandoned.
    void dropAll();

    // Waits until close() or the timeout; true when closed.
    bool waitClosed(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Received> queue_;
    bool inputEnded_ = false;
    bool closed_ = false;
    bool dropped_ = false;
    std::optional<Json> runningId_;
    bool runningWanted_ = true;
};

}  // namespace quillmar::commands::mcp
