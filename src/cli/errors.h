#pragma once
// CommandError: the one error type run functions raise for user-facing failures.
#include <exception>
#include <string>

#include "cli/exit_status.h"

namespace quillmar::cli {

class CommandError : public std::exception {
public:
    CommandError(cli::ExitStatus status, std::string message, bool usage)
        : CommandError(code(status), std::move(message), usage) {}

    // A profiled command's own exit status, passed through.
    static CommandError passedThrough(int status, const std::string& text) { return CommandError(status, "\n" + text, false); }

    // The message as stored: a newline followed by the text.
    const std::string& Error() const { return s_; }
    int ExitStatus() const { return exitStatus_; }
    // The failing command's usage follows the message.
    bool Usage() const { return usage_; }
    const char* what() const noexcept override { return s_.c_str(); }

private:
    CommandError(int status, std::string message, bool usage)
        : s_(std::move(message)), exitStatus_(status), usage_(usage) {}

    std::string s_;
    int exitStatus_;
    bool usage_;
};

// A failure without usage help.
CommandError NewCommandError(ExitStatus status, const std::string& text);
// A failure followed by the failing command's help.
CommandError NewUsageError(ExitStatus status, const std::string& text);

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
