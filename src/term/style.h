#pragma once
// Styling, hyperlinks, titles and the success/failure marks of everything
// printed for people.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "term/output.h"

namespace quillmar::term {

inline constexpr std::string_view kBold = "\x1b[1m";
inline constexpr std::string_view kDim = "\x1b[2m";
inline constexpr std::string_view kRed = "\x1b[31m";
inline constexpr std::string_view kGreen = "\x1b[32m";
inline constexpr std::string_view kReset = "\x1b[0m";
inline constexpr std::string_view kHyperlinkOpenStart = "\x1b]8;;";  // followed by the target
inline constexpr std::string_view kHyperlinkOpenEnd = "\x1b\\";
inline constexpr std::string_view kHyperlinkClose = "\x1b]8;;\x1b\\";

// The colour switch for bold and dim: off when NO_COLOR is set and not empty,
// or when TERM is exactly "dumb". Read anew on every call.
bool helpColorsEnabled();

std::string terminalBold(std::string_view text);
std::string terminalDim(std::string_view text);
// A hyperlink whose target and label are both the URL; written whatever the
// colour switch says.
std::string terminalURL(std::string_view url);

// The text without the styling and hyperlink sequences above (CSI and OSC
// escape sequences), for readers that are not terminals.
std::string withoutTerminalStyling(std::string_view text);

void printCommandTitle(Output& out, std::string_view title);
std::string commandSectionTitle(std::string_view title);
void printCommandSectionTitle(Output& out, std::string_view title);

// Writes "  <mark>  " followed by text; the marks are always coloured.
void writeMarkedLine(Output& out, std::string_view colour, std::string_view mark, std::string_view text);

// The format supplies its own trailing newline.
template <class... A>
void successPrintf(Output& out, fmt::format_string<A...> format, A&&... args) {
    writeMarkedLine(out, kGreen, "\u2713", fmt::format(format, std::forward<A>(args)...));
}

template <class... A>
void failurePrintf(Output& out, fmt::format_string<A...> format, A&&... args) {
    writeMarkedLine(out, kRed, "x", fmt::format(format, std::forward<A>(args)...));
}

}  // namespace quillmar::term
