#pragma once
// The JSON text writer used for everything the program writes as JSON.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::wire {

enum class Indent {
    None,       // compact: no blanks, no line breaks
    TwoBlanks,  // one member or element per line, two blanks per level
};

// Whether <, > and & are escaped as \u003c, \u003e, \u0026, so that the text
// can stand inside HTML: documents for programs have no need of it.
enum class Escaping { HtmlSafe, Plain };

// Appends `text` as a JSON string literal: U+2028/U+2029 escaped as \u2028,
// \u2029 (and <, >, & when HTML-safe); control characters as \n, \r, \t or
// \u00XX; each byte of invalid UTF-8 as \ufffd.
void appendQuoted(std::string& out, std::string_view text, Escaping escaping = Escaping::HtmlSafe);

// Appends the shortest text that reads back as `value`: plain decimals for
// 1e-6 <= |value| < 1e21 (25 for 25.0), else exponent form (1e+21, 1e-07).
// NaN and infinities, which JSON cannot hold, are written as null.
void appendNumber(std::string& out, double value);

// Streams a JSON document. Callers pair begin/end calls and put a key() before
// each value inside an object.
class Writer {
public:
    explicit Writer(Indent indent = Indent::None, Escaping escaping = Escaping::HtmlSafe)
        : indent_(indent), escaping_(escaping) {}

    void beginObject();
    void endObject();
    void key(std::string_view name);
    // The same for a name declared in the program (a record's field): letters,
    // digits, '_', '.', '-' only, so written without being looked at.
    void declaredKey(std::string_view name);
    void beginArray();
    void endArray();

    void string(std::string_view text);
    void integer(int64_t value);
    void unsignedInteger(uint64_t value);
    void number(double value);
    void boolean(bool value);
    void null();

    // Writes a string given as the text between the quotes of a JSON string
    // literal, when that text is exactly what the writer would write for
    // the string it stands for: printable ASCII, where a backslash only
    // starts \\, \", \n or \t. Otherwise writes nothing and returns false.
    bool escapedString(std::string_view literal);
    // Writes `digits`, the text of a number already in the form the writer
    // would give it, as it stands.
    void numberText(std::string_view digits);
    // Writes `json`, a value's text already in the form the writer would
    // give it, as it stands.
    void rawValue(std::string_view json) { numberText(json); }

    Indent indent() const { return indent_; }
    Escaping escaping() const { return escaping_; }

    // A point to come back to: rewind() drops what was written since mark().
    // Only for a writer that does not stream.
    struct Mark {
        size_t size = 0;
        size_t depth = 0;
        size_t entries = 0;
        bool afterKey = false;
    };
    Mark mark() const;
    void rewind(const Mark& mark);

    // Room for a document of about this many bytes, so that a large one is
    // not copied each time its text outgrows its buffer.
    void reserve(size_t bytes) { out_.reserve(bytes); }

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

    // Hands the text to `sink` in pieces: whenever a container closes with at
    // least `threshold` bytes pending, and at flush(). A large document then
    // streams out instead of being held whole.
    void streamTo(std::function<void(std::string_view)> sink, size_t threshold = 64 * 1024);
    void flush();

private:
    void beforeValue();
    void beginContainer(char bracket);
    void endContainer(char bracket);
    void newLine(size_t depth);

    std::string out_;
    Indent indent_;
    Escaping escaping_;
    std::vector<size_t> entryCounts_;  // per open object or array
    bool afterKey_ = false;
    std::function<void(std::string_view)> sink_;
    size_t threshold_ = 0;
};

}  // namespace quillmar::wire
