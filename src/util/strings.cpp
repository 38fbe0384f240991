/*
 * Provides small string helpers that work on std::string_view, mostly byte by byte in ASCII.
 * trimSpace and trimRight return views into their argument, so their result stays valid only as
 * long as the text it points into.
 */
#include "util/strings.h"

#include <cctype>

namespace quillmar {

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

std::string_view trimSpace(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view trimRight(std::string_view text, std::string_view chars) {
    while (!text.empty() && chars.find(text.back()) != std::string_view::npos) text.remove_suffix(1);
    return text;
}

// substr clamps to the text's length, so a prefix longer than the text simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::vector<std::string> splitLines(std::string_view text) {
    // Starts with one empty line and opens a new one at each '\n': "" gives [""] and "a\n" gives
    // ["a", ""]. A '\r' is dropped only before '\n', and a lone one stays in its line.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

std::vector<std::string> splitFields(std::string_view text) {
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i])) ++i;
        size_t start = i;
        while (i < text.size() && !isSpace(text[i])) ++i;
        // Only non-empty runs are kept, so empty or all-blank text gives no fields.
        if (i > start) fields.emplace_back(text.substr(start, i - start));
    }
    return fields;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char keeps bytes above 0x7F from reaching tolower as negative values.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string repeat(std::string_view text, size_t count) {
    std::string out;
    // Allocates once up front for the whole result.
    out.reserve(text.size() * count);
    for (size_t i = 0; i < count; ++i) out += text;
    return out;
}

}  // namespace quillmar
