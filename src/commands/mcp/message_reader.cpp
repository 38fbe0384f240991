/*
 * Splits a descriptor's bytes into lines. next searches the buffer for a line feed from where its
 * last search stopped, and calls fill for more only when none is found. A line longer than the
 * limit is thrown away as it arrives, so the buffer holds no more than about the limit plus one
 * chunk. Such a line still comes back once, marked oversized, so the caller can answer it.
 */
#include "commands/mcp/message_reader.h"

#include <unistd.h>

#include <cerrno>

namespace quillmar::commands::mcp {

bool MessageReader::fill() {
    char chunk[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor_, chunk, sizeof chunk);
        if (count > 0) {
            buffer_.append(chunk, static_cast<size_t>(count));
            return true;
        }
        // A read interrupted by a signal is retried; zero means end of input, and any other error
        // is treated the same way.
        if (count < 0 && errno == EINTR) continue;
        return false;  // end of input, or a read error that ends it just the same
    }
}

std::optional<ReceivedLine> MessageReader::next() {
    for (;;) {
        const size_t feed = buffer_.find('\n', scanned_);
        if (feed != std::string::npos) {
            ReceivedLine line;
            // With a limit of 10, a line of 11 bytes before its line feed is oversized, while one
            // of exactly 10 passes.
            if (dropping_ || feed > limit_) {
                line.oversized = true;
            } else {
                line.text.assign(buffer_, 0, feed);
                if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
            }
            buffer_.erase(0, feed + 1);
            scanned_ = 0;
            dropping_ = false;
            return line;
        }
        // The next search starts here, so bytes already searched are not scanned again.
        scanned_ = buffer_.size();
        if (buffer_.size() > limit_) {
            // Too long already: keep reading to its end, but none of it.
            dropping_ = true;
            buffer_.clear();
            scanned_ = 0;
        }
        if (ended_ || !fill()) {
            ended_ = true;
            if (buffer_.empty() && !dropping_) return std::nullopt;
            ReceivedLine line;
            line.oversized = dropping_;
            if (!dropping_) line.text = std::move(buffer_);
            if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
            buffer_.clear();
            scanned_ = 0;
            dropping_ = false;
            return line;
        }
    }
}

}  // namespace quillmar::commands::mcp
