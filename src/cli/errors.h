#pragma once
// CommandError: the one error type handlers raise for user-facing failures.
#include <exception>
#include <string>

namespace quillmar::cli {

// A write failed (standard output included).
inline constexpr int kWriteFailedStatus = 3;
// Standard output was a pipe whose reader has gone: 128 + SIGPIPE, the status
// of a writer the signal ended.
inline constexpr int kClosedPipeStatus = 141;

class CommandError : public std::exception {
public:
    CommandError(int exitStatus, std::string message, bool usage)
        : s_(std::move(message)), exitStatus_(exitStatus), usage_(usage) {}

    // The message as stored: a newline followed by the text.
    const std::string& Error() const { return s_; }
    int ExitStatus() const { return exitStatus_; }
    bool Usage() const { return usage_; }
    const char* what() const noexcept override { return s_.c_str(); }

private:
    std::string s_;
    int exitStatus_;
    bool usage_;
};

// A failure without usage help.
CommandError NewCommandError(int exitStatus, const std::string& text);
// A failure followed by the failing command's help.
CommandError NewUsageError(int exitStatus, const std::string& text);

// Errors raised by the parser itself (unknown flags, bad values, argument counts).
class ParseError : public std::exception {
public:
    explicit ParseError(std::string text) : text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

CommandError toCommandError(const std::exception& error);

// The red "Error: " line on standard error.
void printCommandError(const CommandError& error);

}  // namespace quillmar::cli
