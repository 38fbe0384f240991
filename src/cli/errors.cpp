#include "cli/errors.h"

#include <cstdio>

#include "term/style.h"
#include "util/strings.h"
#include "util/utf8.h"

namespace quillmar::cli {

namespace {

CommandError newCommandError(int exitStatus, const std::string& text, bool usage) {
    return CommandError(exitStatus, "\n" + text, usage);
}

}  // namespace

CommandError NewCommandError(int exitStatus, const std::string& text) { return newCommandError(exitStatus, text, false); }

CommandError NewUsageError(int exitStatus, const std::string& text) { return newCommandError(exitStatus, text, true); }

CommandError toCommandError(const std::exception& error) {
    if (auto* commandError = dynamic_cast<const CommandError*>(&error)) return *commandError;
    return CommandError(1, std::string("\n") + error.what(), true);
}

void printCommandError(const CommandError& error) {
    std::fflush(stdout);
    // Error texts may quote what the backend sent: it must not drive the terminal.
    std::string text = displayableText(trimSpace(error.Error()));
    std::string line = std::string(term::kRed) + "Error: " + text + std::string(term::kReset) + "\n";
    std::fputs(line.c_str(), stderr);
}

}  // namespace quillmar::cli
