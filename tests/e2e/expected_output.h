#pragma once
// Pieces of the program's output that many end-to-end expectations share.
#include <string>

namespace e2e {

inline const std::string kRed = "\x1b[31m";
inline const std::string kReset = "\x1b[0m";

// The marks before a step that passed and one that failed.
inline const std::string kCheck = "  \x1b[32m\u2713\x1b[0m  ";
inline const std::string kCross = "  \x1b[31mx\x1b[0m  ";

// A hyperlink whose target and label are both the URL.
inline std::string link(const std::string& url) { return "\x1b]8;;" + url + "\x1b\\" + url + "\x1b]8;;\x1b\\"; }

// What the shell writes to standard error for a failed command: an empty
// line, then the red error line.
inline std::string errorLine(const std::string& text) { return "\n" + kRed + "Error: " + text + kReset + "\n"; }

// The error line of a usage error, which the command's usage follows.
inline std::string errorLineBeforeUsage(const std::string& text) { return kRed + "Error: " + text + kReset + "\n"; }

}  // namespace e2e
