/*
 * Turns plain text into roff source. roffText escapes one string. roffParagraphs splits a block at
 * blank lines, fills ordinary paragraphs wrapped at 78 columns, and keeps any paragraph with an
 * indented line unfilled, exactly as written. roffExample keeps every line as typed inside an
 * indented block. startOfLine protects each output line that could begin with a control character.
 */
#include "cli/roff.h"

#include <algorithm>
#include <fmt/format.h>
#include <vector>

#include "cli/help.h"
#include "util/strings.h"
#include "util/utf8.h"

namespace quillmar::cli {

namespace {

// A line of input text: a control character (a period or an apostrophe) at
// its start would read as a request.
std::string startOfLine(std::string escaped) {
    // "\&" is a zero-width character, so the period or apostrophe no longer starts the line.
    if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\'')) escaped.insert(0, "\\&");
    return escaped;
}

std::string roffLine(std::string_view line) { return startOfLine(roffText(line)); }

std::string expandTabs(std::string_view line) {
    std::string out;
    for (char c : line) {
        // Tab stops fall every 8 columns, counted in bytes: "ab\tc" becomes "ab", six spaces, then
        // "c".
        if (c == '\t') out.append(8 - out.size() % 8, ' ');
        else out += c;
    }
    return out;
}

std::vector<std::vector<std::string>> paragraphsOf(std::string_view block) {
    // A run of blank lines opens a single new paragraph, because a new one starts only when the
    // current one is non-empty.
    std::vector<std::vector<std::string>> paragraphs(1);
    for (const auto& line : splitLines(trimRight(block, " \t\n"))) {
        if (trimSpace(line).empty()) {
            if (!paragraphs.back().empty()) paragraphs.emplace_back();
            continue;
        }
        paragraphs.back().push_back(expandTabs(trimRight(line, " \t")));
    }
    if (paragraphs.back().empty()) paragraphs.pop_back();
    return paragraphs;
}

size_t indentOf(std::string_view line) {
    size_t indent = line.find_first_not_of(' ');
    return indent == std::string_view::npos ? 0 : indent;
}

// The lines as they are.
std::string noFillLines(const std::vector<std::string>& lines) {
    std::string out = ".nf\n";
    for (const auto& line : lines) out += line.empty() ? "\n" : roffLine(line) + "\n";
    return out + ".fi\n";
}

}  // namespace

std::string roffText(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            // Backslash becomes \e and hyphen becomes \-. Newline and tab become spaces, and other
            // control characters are dropped.
            if (c == '\\') out += "\\e";
            else if (c == '-') out += "\\-";
            else if (c == '\n' || c == '\t') out += ' ';
            else if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
            continue;
        }
        DecodedRune rune = decodeRune(text, i);
        i += rune.length;
        // Non-ASCII characters become \[uXXXX] escapes. A byte sequence that does not decode gives
        // U+FFFD.
        out += fmt::format("\\[u{:04X}]", rune.codePoint < 0 ? 0xFFFD : rune.codePoint);
    }
    return out;
}

std::string roffParagraphs(std::string_view block) {
    std::string out;
    bool first = true;
    for (const auto& paragraph : paragraphsOf(block)) {
        if (!first) out += ".PP\n";
        first = false;
        bool indented = false;
        // Reading line[0] is fine because paragraphsOf never keeps a blank line.
        for (const auto& line : paragraph) indented = indented || line[0] == ' ';
        if (indented) {
            out += noFillLines(paragraph);
            continue;
        }
        // Filled anyway: input lines of at most 80 bytes (a leading \& included)
        // read well as source.
        for (const auto& line : wrapText(roffText(join(paragraph, " ")), 78)) out += startOfLine(line) + "\n";
    }
    return out;
}

std::string roffExample(std::string_view block) {
    std::vector<std::string> lines;
    for (const auto& paragraph : paragraphsOf(block)) {
        if (!lines.empty()) lines.emplace_back();
        lines.insert(lines.end(), paragraph.begin(), paragraph.end());
    }
    if (lines.empty()) return {};
    // Without the indentation all the lines share: .RS indents them.
    size_t common = std::string::npos;
    for (const auto& line : lines)
        if (!line.empty()) common = std::min(common, indentOf(line));
    for (auto& line : lines)
        if (!line.empty()) line.erase(0, common);
    return ".RS 4\n" + noFillLines(lines) + ".RE\n";
}

}  // namespace quillmar::cli
