#pragma once
// Where a command writes what it shows: standard output in the program, a
// string in tests. The command shell creates one and hands it down to every
// run function and view.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace quillmar::term {

class Output {
public:
    // Writes through the stdio stream, in order with any other writes to it.
    explicit Output(std::FILE* file) : file_(file) {}
    // Keeps everything written, for text().
    Output() = default;

    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::string_view text);
    // The text and a line feed.
    void line(std::string_view text = {});
    // The text dimmed (when styling is on) and a line feed.
    void dimLine(std::string_view text);

    template <class... A>
    void print(fmt::format_string<A...> format, A&&... args) {
        write(fmt::format(format, std::forward<A>(args)...));
    }

    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Writes to a terminal (a kept Output never does).
    bool toTerminal() const;

    // Hands what was written so far to the stream (before a child process
    // writes to the same terminal, or while waiting).
    void flush();

    // What was written to an Output without a stream.
    const std::string& text() const { return kept_; }
    // The text kept so far, leaving none.
    std::string take() { return std::exchange(kept_, {}); }

private:
    std::FILE* file_ = nullptr;
    std::string kept_;
};

}  // namespace quillmar::term
