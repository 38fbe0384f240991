#pragma once
// The scans over string bytes that reading and writing JSON share: where a
// string's text next needs a look (a quote, a backslash), and how far the
// writer can copy it as it stands. Strings are most of a document's bytes,
// so these stay inline even at low optimisation levels.
#include <array>
#include <cstddef>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quillmar::wire {

// The first quote or backslash at or after `p` (and, with Controls, the first
// byte below 0x20), or `end`.
template <bool Controls>
[[gnu::always_inline]] inline const char* findStringSpecial(const char* p, const char* end) {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    [[maybe_unused]] const __m128i lastControl = _mm_set1_epi8(0x1F);
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash));
        if constexpr (Controls) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(_mm_min_epu8(bytes, lastControl), bytes));
        if (const int mask = _mm_movemask_epi8(hits); mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == '"' || byte == '\\' || (Controls && byte < 0x20)) return p;
    }
    return end;
}

// ASCII bytes that can be copied as they are.
[[gnu::always_inline]] constexpr bool isPlainAscii(unsigned char c, bool htmlSafe) {
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return false;
    return !htmlSafe || (c != '<' && c != '>' && c != '&');
}

// What each byte is to the writer: escaped always, escaped in HTML-safe
// text, or not printable (DEL).
inline constexpr unsigned char escapeAlways = 1;
inline constexpr unsigned char escapeForHtml = 2;
inline constexpr unsigned char notPrintable = 4;
inline constexpr auto byteClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        if (!isPlainAscii(static_cast<unsigned char>(c), false)) classes[c] = escapeAlways;
        else if (!isPlainAscii(static_cast<unsigned char>(c), true)) classes[c] = escapeForHtml;
        else if (c == 0x7F) classes[c] = notPrintable;
    }
    return classes;
}();

// The end of the run of plain ASCII bytes that starts at `from` (with
// `printable`, DEL ends it too). Most of a document's strings are one run.
[[gnu::always_inline]] inline size_t plainRunEnd(std::string_view text, size_t from, bool htmlSafe, bool printable) {
    size_t i = from;
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(0x20);
    const __m128i last = _mm_set1_epi8(printable ? 0x7E : 0x7F);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lt = _mm_set1_epi8(htmlSafe ? '<' : '"');
    const __m128i gt = _mm_set1_epi8(htmlSafe ? '>' : '"');
    const __m128i amp = _mm_set1_epi8(htmlSafe ? '&' : '"');
    while (text.size() - i >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        // Compared as signed bytes, 0x80 and above fall below the first printable one.
        __m128i special = _mm_or_si128(_mm_cmplt_epi8(bytes, first), _mm_cmpgt_epi8(bytes, last));
        special = _mm_or_si128(special, _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
        special = _mm_or_si128(special, _mm_or_si128(_mm_cmpeq_epi8(bytes, lt), _mm_cmpeq_epi8(bytes, gt)));
        special = _mm_or_si128(special, _mm_cmpeq_epi8(bytes, amp));
        if (const int mask = _mm_movemask_epi8(special); mask != 0)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        i += 16;
    }
#endif
    const unsigned char stop = static_cast<unsigned char>(escapeAlways | (htmlSafe ? escapeForHtml : 0) |
                                                          (printable ? notPrintable : 0));
    while (i < text.size() && (byteClasses[static_cast<unsigned char>(text[i])] & stop) == 0) ++i;
    return i;
}

}  // namespace quillmar::wire
