/*
 * Sends text either to a stdio stream or, when no stream was given, into a kept string. line,
 * printf, dimLine and print all end in write(), so both modes get the same bytes.
 */
#include "term/output.h"

#include <unistd.h>

#include <cstdarg>

#include "term/style.h"

namespace quillmar::term {

void Output::write(std::string_view text) {
    if (file_ == nullptr) {
        kept_.append(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), file_);
}

// A kept Output has no stream, so this returns false without calling isatty.
bool Output::toTerminal() const { return file_ != nullptr && ::isatty(::fileno(file_)); }

void Output::line(std::string_view text) {
    write(text);
    write("\n");
}

void Output::printf(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measuring;
    va_copy(measuring, arguments);
    // This call only measures the output length. It uses a copy because vsnprintf consumes the
    // list, and the second call still needs the original.
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length > 0) {
        std::string text(static_cast<size_t>(length), '\0');
        // size + 1 leaves room for the NUL that std::string keeps past its end. A length of zero
        // or a negative (error) result writes nothing.
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
        write(text);
    }
    va_end(arguments);
}

void Output::flush() {
    if (file_ != nullptr) std::fflush(file_);
}

void Output::dimLine(std::string_view text) { line(terminalDim(text)); }

}  // namespace quillmar::term
