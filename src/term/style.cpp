/*
 * Builds the styled strings used for output meant for people. Bold and dim follow
 * helpColorsEnabled, while hyperlinks and marked lines are styled unconditionally.
 * withoutTerminalStyling strips CSI and OSC sequences again. The print helpers write titles
 * through an Output, with fixed line feeds around them.
 */
#include "term/style.h"

#include <cstdlib>

#include "term/case.h"

namespace quillmar::term {

namespace {

std::string wrap(std::string_view style, std::string_view text) {
    // With colours off, the text comes back unchanged, so callers need no separate plain path.
    if (!helpColorsEnabled()) return std::string(text);
    std::string out;
    out.reserve(style.size() + text.size() + kReset.size());
    out.append(style).append(text).append(kReset);
    return out;
}

}  // namespace

bool helpColorsEnabled() {
    const char* noColor = std::getenv("NO_COLOR");
    // Only a non-empty NO_COLOR turns colour off; an empty value leaves it on.
    if (noColor != nullptr && noColor[0] != '\0') return false;
    const char* term = std::getenv("TERM");
    return !(term != nullptr && std::string_view(term) == "dumb");
}

std::string terminalBold(std::string_view text) { return wrap(kBold, text); }

std::string terminalDim(std::string_view text) { return wrap(kDim, text); }

std::string terminalURL(std::string_view url) {
    std::string out;
    // The URL is written twice: first as the link target inside the opening sequence, then as the
    // visible label.
    out.append(kHyperlinkOpenStart).append(url).append(kHyperlinkOpenEnd);
    out.append(url).append(kHyperlinkClose);
    return out;
}

std::string withoutTerminalStyling(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\x1b') {
            plain.push_back(text[i]);
            continue;
        }
        // A lone ESC at the very end is dropped.
        if (i + 1 >= text.size()) break;
        if (text[i + 1] == '[') {  // CSI: parameters up to a final byte in @..~
            i += 2;
            while (i < text.size() && !(text[i] >= '@' && text[i] <= '~')) ++i;
        } else if (text[i + 1] == ']') {  // OSC: up to BEL or ESC backslash
            i += 2;
            while (i < text.size() && text[i] != '\a' && !(text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '\\'))
                ++i;
            // When the OSC ends with ESC backslash, this moves i onto the backslash so that the
            // loop's ++i skips it. A BEL terminator is skipped by the loop's ++i alone.
            if (i < text.size() && text[i] == '\x1b') ++i;
        } else {
            // Together with the loop's ++i, both bytes of the sequence are dropped.
            ++i;  // a two-byte sequence
        }
    }
    return plain;
}

void printCommandTitle(Output& out, std::string_view title) {
    out.write("\n");
    out.write(terminalBold(title));
    out.write("\n\n");
}

std::string commandSectionTitle(std::string_view title) {
    // Upper-cases before bolding, so the escape bytes never pass through toUpperCase.
    return terminalBold(toUpperCase(title));
}

void printCommandSectionTitle(Output& out, std::string_view title) {
    out.write("\n");
    out.write(commandSectionTitle(title));
    out.write("\n");
}

void writeMarkedLine(Output& out, std::string_view colour, std::string_view mark, std::string_view text) {
    std::string line = "  ";
    // The colour is applied whatever helpColorsEnabled says. No line feed is added, so the text
    // must carry its own.
    line.append(colour).append(mark).append(kReset).append("  ").append(text);
    out.write(line);
}

}  // namespace quillmar::term
