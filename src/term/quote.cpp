/*
 * Renders text for display in two forms. shellQuote makes one argument that can be pasted into a
 * POSIX shell. goQuote decodes UTF-8 one rune at a time into a double-quoted, escaped literal. In
 * goQuote, printable code points keep their original bytes, invalid bytes become \xNN, and any
 * other code point goes through appendEscapedCodePoint.
 */
#include "term/quote.h"

#include <utf8proc.h>

#include <fmt/format.h>

#include "util/utf8.h"

namespace quillmar::term {

namespace {

// Uses only ASCII ranges, so every byte of a multibyte UTF-8 character counts as unsafe and forces
// quoting.
bool isShellSafe(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

// Letters, marks, numbers, punctuation, symbols and the ASCII space.
bool isPrintable(int32_t cp) {
    // Space is a separator, not one of the listed categories, so it is admitted here. Other
    // separators, and control, format and unassigned code points, fall to escaping.
    if (cp == ' ') return true;
    switch (utf8proc_category(cp)) {
        case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_MN: case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
        case UTF8PROC_CATEGORY_PC: case UTF8PROC_CATEGORY_PD: case UTF8PROC_CATEGORY_PS:
        case UTF8PROC_CATEGORY_PE: case UTF8PROC_CATEGORY_PI: case UTF8PROC_CATEGORY_PF:
        case UTF8PROC_CATEGORY_PO:
        case UTF8PROC_CATEGORY_SM: case UTF8PROC_CATEGORY_SC: case UTF8PROC_CATEGORY_SK:
        case UTF8PROC_CATEGORY_SO:
            return true;
        default:
            return false;
    }
}

void appendEscapedCodePoint(std::string& out, int32_t cp) {
    switch (cp) {
        case '\a': out += "\\a"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\v': out += "\\v"; return;
        default: break;
    }
    if (cp < 0x20 || cp == 0x7F) {
        out += fmt::format("\\x{:02x}", cp);
    } else if (cp < 0x10000) {
        out += fmt::format("\\u{:04x}", cp);
    } else {
        out += fmt::format("\\U{:08x}", cp);
    }
}

}  // namespace

std::string shellQuote(std::string_view argument) {
    // An empty argument must still take up a word on the command line, so it becomes a pair of
    // quotes.
    if (argument.empty()) return "''";
    bool safe = true;
    for (char c : argument) safe = safe && isShellSafe(c);
    if (safe) return std::string(argument);

    std::string out = "'";
    for (char c : argument) {
        if (c == '\'') {
            // Nothing escapes inside single quotes, so the quote is closed, a double-quoted quote
            // is written, and the quote reopens: it's becomes 'it'"'"'s'.
            out += "'\"'\"'";
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

std::string goQuote(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const DecodedRune rune = decodeRune(text, i);
        if (rune.codePoint < 0) {
            // An invalid byte has length 1, so it is escaped alone and the loop resumes at the
            // next byte.
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(text[i]));
        } else if (rune.codePoint == '"' || rune.codePoint == '\\') {
            out += '\\';
            out += static_cast<char>(rune.codePoint);
        } else if (isPrintable(rune.codePoint)) {
            // Copies the original bytes rather than re-encoding the code point.
            out.append(text.substr(i, rune.length));
        } else {
            appendEscapedCodePoint(out, rune.codePoint);
        }
        i += rune.length;
    }
    out += '"';
    return out;
}

}  // namespace quillmar::term
