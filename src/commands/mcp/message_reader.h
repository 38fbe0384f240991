#pragma once
// The stdio transport's framing: one message per line, read from a
// descriptor without ever holding more than the size limit of one line.
#include <cstddef>
#include <optional>
#include <string>

namespace quillmar::commands::mcp {

struct ReceivedLine {
    std::string text;        // without the line feed (and a carriage return before it)
    bool oversized = false;  // longer than the limit; the text was dropped
};

class MessageReader {
public:
    MessageReader(int descriptor, size_t limit) : descriptor_(descriptor), limit_(limit) {}

    // The next line; nothing at the end of the input (a last line without a
    // line feed still counts).
    std::optional<ReceivedLine> next();

private:
    bool fill();  // false at the end of the input

    int descriptor_;
    size_t limit_;
    std::string buffer_;
    size_t scanned_ = 0;      // bytes of buffer_ known to hold no line feed
    bool dropping_ = false;   // inside an oversized line
    bool ended_ = false;
};

}  // namespace quillmar::commands::mcp
