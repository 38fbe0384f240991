/*
 * Builds JSON text in out_ call by call. beforeValue is the one place separators are written.
 * entryCounts_ holds one counter per open object or array. A key bumps that counter and sets
 * afterKey_, so the value after it gets no comma, and with two-blank indent each entry starts a
 * new line indented by depth. Strings go through appendQuoted and doubles through appendNumber,
 * and both can also be called on their own. With a sink set, text leaves out_ only when a
 * container closes past the threshold or at flush(), which is why rewind() refuses a streaming
 * writer.
 */
#include "wire/writer.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "util/decimal.h"
#include "util/utf8.h"
#include "wire/string_scan.h"

namespace quillmar::wire {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void appendUnicodeEscape(std::string& out, unsigned code) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hexDigits[(code >> shift) & 0xF];
}

}  // namespace

void appendQuoted(std::string& out, std::string_view text, Escaping escaping) {
    const bool htmlSafe = escaping == Escaping::HtmlSafe;
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        const size_t runStart = i;
        // Bytes before the index plainRunEnd returns are copied in one append; the rest of the
        // loop handles the single byte or sequence that stopped the run.
        i = plainRunEnd(text, i, htmlSafe, false);
        out.append(text.data() + runStart, i - runStart);
        if (i == text.size()) break;

        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default: appendUnicodeEscape(out, c); break;  // other controls and < > &
            }
            ++i;
            continue;
        }
        const DecodedRune rune = decodeRune(text, i);
        if (rune.codePoint < 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        if (rune.codePoint == 0x2028 || rune.codePoint == 0x2029) {
            appendUnicodeEscape(out, static_cast<unsigned>(rune.codePoint));
        } else {
            out.append(text.data() + i, rune.length);
        }
        i += rune.length;
    }
    out += '"';
}

void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The shortest digits that read back as the value, e.g. "1.2345e+19".
    const std::string scientificText = shortestScientific(value);
    const std::string_view scientific = scientificText;
    const char* end = scientific.data() + scientific.size();
    const double magnitude = std::fabs(value);
    // Zero takes the plain branch below.
    if (magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21)) {
        // Exponents as in 1e+21 and 1e-7: a negative exponent loses its leading zero.
        std::string text(scientific);
        const size_t n = text.size();
        // Only a two-digit exponent with a leading zero is shortened: 1.5e-07 becomes 1.5e-7.
        if (n >= 4 && text[n - 4] == 'e' && text[n - 3] == '-' && text[n - 2] == '0') text.erase(n - 2, 1);
        out += text;
        return;
    }
    // Plain decimals from the same digits: to_chars' own fixed form would print
    // all digits of a large value's exact binary expansion instead of zeros.
    const size_t exponentAt = scientific.find('e');
    int exponent = 0;
    // from_chars does not accept a leading '+', so parsing starts past it; a '-' is kept and
    // parsed as the sign.
    std::from_chars(scientific.data() + exponentAt + 1 + (scientific[exponentAt + 1] == '+'), end, exponent);
    std::string digits;
    // Only the sign and the digits are kept; the decimal point of the scientific form is dropped.
    for (char c : scientific.substr(0, exponentAt)) {
        if (c == '-') out += '-';
        if (c >= '0' && c <= '9') digits += c;
    }
    // Example: 1.25e-3 has digits 125 and gives "0.", then two zeros, then 125, that is 0.00125.
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
        return;
    }
    // Example: 1.2345e+19 needs 20 integer digits, so 12345 is padded with 15 zeros; 1.5e+0 needs
    // one, so it splits into 1.5.
    const auto integerDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        out += digits;
        out.append(integerDigits - digits.size(), '0');
    } else {
        out.append(digits, 0, integerDigits);
        out += '.';
        out.append(digits, integerDigits);
    }
}

void Writer::newLine(size_t depth) {
    out_ += '\n';
    out_.append(depth * 2, ' ');
}

void Writer::beforeValue() {
    // A value right after its key was already counted and separated when the key was written.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (entryCounts_.empty()) return;
    // Post-increment: the first entry of a container gets no comma, and every later one does.
    if (entryCounts_.back()++ > 0) out_ += ',';
    if (indent_ == Indent::TwoBlanks) newLine(entryCounts_.size());
}

void Writer::beginContainer(char bracket) {
    beforeValue();
    out_ += bracket;
    entryCounts_.push_back(0);
}

void Writer::endContainer(char bracket) {
    const bool hadEntries = entryCounts_.back() > 0;
    entryCounts_.pop_back();
    // An empty container closes on the same line, as {} or []; a filled one puts its bracket on a
    // new line at the parent's depth.
    if (hadEntries && indent_ == Indent::TwoBlanks) newLine(entryCounts_.size());
    out_ += bracket;
    // Flushing only here means each piece handed to the sink ends with a closing bracket.
    if (sink_ && out_.size() >= threshold_) flush();
}

void Writer::streamTo(std::function<void(std::string_view)> sink, size_t threshold) {
    sink_ = std::move(sink);
    threshold_ = threshold;
}

void Writer::flush() {
    if (!sink_ || out_.empty()) return;
    sink_(out_);
    out_.clear();
}

void Writer::beginObject() { beginContainer('{'); }
void Writer::endObject() { endContainer('}'); }
void Writer::beginArray() { beginContainer('['); }
void Writer::endArray() { endContainer(']'); }

void Writer::key(std::string_view name) {
    // A name the scan accepts whole needs no escaping and is written by declaredKey.
    if (plainRunEnd(name, 0, escaping_ == Escaping::HtmlSafe, false) == name.size()) return declaredKey(name);
    beforeValue();
    appendQuoted(out_, name, escaping_);
    out_ += indent_ == Indent::TwoBlanks ? ": " : ":";
    afterKey_ = true;
}

void Writer::declaredKey(std::string_view name) {
    assert(plainRunEnd(name, 0, true, true) == name.size());
    beforeValue();
    out_ += '"';
    out_ += name;
    out_ += indent_ == Indent::TwoBlanks ? "\": " : "\":";
    afterKey_ = true;
}

void Writer::string(std::string_view text) {
    beforeValue();
    appendQuoted(out_, text, escaping_);
}

void Writer::integer(int64_t value) {
    beforeValue();
    char buffer[32];
    out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void Writer::unsignedInteger(uint64_t value) {
    beforeValue();
    char buffer[32];
    out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void Writer::number(double value) {
    beforeValue();
    appendNumber(out_, value);
}

void Writer::boolean(bool value) {
    beforeValue();
    out_ += value ? "true" : "false";
}

bool Writer::escapedString(std::string_view literal) {
    const bool htmlSafe = escaping_ == Escaping::HtmlSafe;
    // i jumps from one stopping byte to the next; each stop must be a backslash that starts one of
    // the four escapes, and the escape's two bytes are then stepped over.
    for (size_t i = plainRunEnd(literal, 0, htmlSafe, true); i < literal.size(); i = plainRunEnd(literal, i, htmlSafe, true)) {
        if (literal[i] != '\\' || i + 1 == literal.size()) return false;
        const char escaped = literal[i + 1];
        if (escaped != '\\' && escaped != '"' && escaped != 'n' && escaped != 't') return false;
        i += 2;
    }
    // Nothing is written and no count changes until the whole literal passes, so a false return
    // leaves the writer as it was and the caller can fall back to string().
    beforeValue();
    out_ += '"';
    out_ += literal;
    out_ += '"';
    return true;
}

void Writer::numberText(std::string_view digits) {
    beforeValue();
    out_ += digits;
}

Writer::Mark Writer::mark() const {
    // Only the innermost container's entry count is recorded.
    return {out_.size(), entryCounts_.size(), entryCounts_.empty() ? 0 : entryCounts_.back(), afterKey_};
}

void Writer::rewind(const Mark& mark) {
    // With a sink, text before the mark may already have been handed on, so out_ cannot be cut
    // back to the mark's size.
    if (sink_) throw std::logic_error("a streaming JSON writer cannot rewind");
    out_.resize(mark.size);
    // Containers opened since the mark are dropped from the stack.
    entryCounts_.resize(mark.depth);
    if (!entryCounts_.empty()) entryCounts_.back() = mark.entries;
    afterKey_ = mark.afterKey;
}

void Writer::null() {
    beforeValue();
    out_ += "null";
}

}  // namespace quillmar::wire
