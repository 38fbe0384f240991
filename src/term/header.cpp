/*
 * Normalises table headers by cutting the text into runs of one character class and moving a
 * capital that precedes lower-case letters into their run. It then joins the non-blank runs with
 * blanks, blanks out underscores and most dots, trims and upper-cases.
 */
#include "term/header.h"

#include <utf8proc.h>

#include <vector>

#include "term/case.h"
#include "util/utf8.h"

namespace quillmar::term {

namespace {

enum class RuneClass { Lower, Upper, Digit, Other };

RuneClass classify(int32_t cp) {
    // Undecodable bytes, which have a negative code point, count as Other.
    if (cp < 0) return RuneClass::Other;
    switch (utf8proc_category(cp)) {
        case UTF8PROC_CATEGORY_LL: return RuneClass::Lower;
        case UTF8PROC_CATEGORY_LU: return RuneClass::Upper;
        case UTF8PROC_CATEGORY_ND: return RuneClass::Digit;
        default: return RuneClass::Other;
    }
}

struct Run {
    RuneClass kind;
    std::vector<std::string> runes;  // one encoded rune (or invalid byte) each
};

std::vector<Run> splitIntoRuns(std::string_view text) {
    std::vector<Run> runs;
    for (size_t i = 0; i < text.size();) {
        const DecodedRune rune = decodeRune(text, i);
        const RuneClass kind = classify(rune.codePoint);
        std::string encoded(text.substr(i, rune.length));
        // A new run starts whenever the class differs from the previous rune's.
        if (runs.empty() || runs.back().kind != kind) runs.push_back({kind, {}});
        runs.back().runes.push_back(std::move(encoded));
        i += rune.length;
    }
    // "HTTPServer" is HTTP + Server: the last capital starts the next word.
    for (size_t r = 0; r + 1 < runs.size(); ++r) {
        // Moving the capital can leave an upper run empty ("Trace" leaves none), and the caller
        // skips empty runs.
        if (runs[r].kind == RuneClass::Upper && runs[r + 1].kind == RuneClass::Lower) {
            auto& upper = runs[r].runes;
            auto& lower = runs[r + 1].runes;
            lower.insert(lower.begin(), std::move(upper.back()));
            upper.pop_back();
        }
    }
    return runs;
}

std::string joinRunes(const std::vector<std::string>& runes) {
    std::string out;
    for (const std::string& rune : runes) out += rune;
    return out;
}

bool onlyBlanks(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

bool digitOrBlank(char c) { return c == ' ' || (c >= '0' && c <= '9'); }

}  // namespace

std::string transformTableHeader(std::string_view header) {
    std::string joined;
    for (const Run& run : splitIntoRuns(header)) {
        const std::string word = joinRunes(run.runes);
        // Runs of only blanks or tabs and a lone "_" are dropped, so "*custom_layer" joins as "*
        // custom layer".
        if (word.empty() || onlyBlanks(word) || word == "_") continue;
        if (!joined.empty()) joined += ' ';
        joined += word;
    }

    // Dots and underscores are ASCII, so byte-wise replacement is safe.
    for (size_t i = 0; i < joined.size(); ++i) {
        if (joined[i] == '_') {
            joined[i] = ' ';
        } else if (joined[i] == '.') {
            // A dot stays only if both neighbours are digits, blanks or the ends. Underscores to
            // its left are already blanks here and those to its right are not yet, so "_." keeps
            // its dot and "._" loses it.
            const bool leftKeeps = i == 0 || digitOrBlank(joined[i - 1]);
            const bool rightKeeps = i + 1 == joined.size() || digitOrBlank(joined[i + 1]);
            if (!(leftKeeps && rightKeeps)) joined[i] = ' ';
        }
    }

    // Only spaces are trimmed, and an all-blank result gives an empty header.
    const size_t first = joined.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    const size_t last = joined.find_last_not_of(' ');
    return toUpperCase(std::string_view(joined).substr(first, last - first + 1));
}

}  // namespace quillmar::term
