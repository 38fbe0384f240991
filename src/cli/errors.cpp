/*
 * Builds CommandErrors whose stored message begins with a newline and prints them as a red line on
 * standard error.
 */
#include "cli/errors.h"

#include <cstdio>

#include "term/style.h"
#include "util/strings.h"
#include "util/utf8.h"

namespace quillmar::cli {

CommandError NewCommandError(ExitStatus status, const std::string& text) { return CommandError(status, "\n" + text, false); }

CommandError NewUsageError(ExitStatus status, const std::string& text) { return CommandError(status, "\n" + text, true); }

CommandError toCommandError(const std::exception& error) {
    if (auto* failure = dynamic_cast<const CommandError*>(&error)) return *failure;
    // Any other exception becomes a BadInput failure whose message is followed by the command's
    // usage.
    return CommandError(ExitStatus::BadInput, std::string("\n") + error.what(), true);
}

void printCommandError(const CommandError& error) {
    // Flushing first keeps the error after whatever standard output already holds.
    std::fflush(stdout);
    // Error texts may quote what the backend sent: it must not drive the terminal.
    std::string text = displayableText(trimSpace(error.Error()));
    // The reset code follows the text so the terminal's colour is restored after the red line.
    std::string line = std::string(term::kRed) + "Error: " + text + std::string(term::kReset) + "\n";
    std::fputs(line.c_str(), stderr);
}

}  // namespace quillmar::cli
