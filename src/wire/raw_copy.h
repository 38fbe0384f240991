#pragma once
// The quickest way through a large list of records written as the writer
// would write them: one pass over each record's text, its members put in
// declaration order from slices of that text. Taken only where the result
// is certain to be what the member-by-member copy writes (strings of
// printable ASCII, integers, booleans, maps in key order, lists and records
// of those); for anything else copyRecord() answers false, having written
// nothing, and the record is copied member by member instead.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "wire/decode.h"
#include "wire/encode.h"
#include "wire/key_table.h"
#include "wire/string_scan.h"

namespace quillmar::wire::rawcopy {

// Records read and written by their field declarations alone.
template <class T>
concept CopiedRecord = WireRecord<T> && !CustomDecoded<T> && !CustomEncoded<T> && !MemberEncoded<T>;

// A position in text the indexer has already found to be valid JSON.
struct Cursor {
    const char* p;
    const char* end;

    [[gnu::always_inline]] void skipWhitespace() {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    }
    [[gnu::always_inline]] bool at(char c) const { return p < end && *p == c; }
};

// What a member's value became: a slice of the record's text, a slice of
// the scratch text (records and lists, whose members were rearranged), or
// nothing written (absent, or left out as empty).
struct Piece {
    enum class State : uint8_t { Absent, Omitted, Source, Scratch };
    State state = State::Absent;
    const char* source = nullptr;
    size_t at = 0;
    size_t size = 0;
};

// Steps over the string at the cursor (at its opening quote). True when the
// writer would write it back as it stands: printable ASCII where a backslash
// only starts \\, \", \n or \t. False, with the cursor anywhere, otherwise.
[[gnu::always_inline]] inline bool passPlainString(Cursor& c, bool htmlSafe) {
    const char* p = c.p + 1;
    for (;;) {
        p += plainRunEnd(std::string_view(p, static_cast<size_t>(c.end - p)), 0, htmlSafe, true);
        if (p >= c.end) return false;
        if (*p == '"') break;
        if (*p != '\\' || p + 1 >= c.end) return false;
        const char escaped = p[1];
        if (escaped != '\\' && escaped != '"' && escaped != 'n' && escaped != 't') return false;
        p += 2;
    }
    c.p = p + 1;
    return true;
}

// Steps over any value at the cursor.
void skipValue(Cursor& c);

// The text of the scalar at the cursor (a number, true, false or null).
[[gnu::always_inline]] inline std::string_view passScalar(Cursor& c) {
    const char* start = c.p;
    while (c.p < c.end && *c.p != ',' && *c.p != '}' && *c.p != ']' && *c.p != ' ' && *c.p != '\n' && *c.p != '\r' &&
           *c.p != '\t')
        ++c.p;
    return {start, static_cast<size_t>(c.p - start)};
}

// A number written without fraction or exponent that an int64 holds and the
// writer writes back the same (no -0).
inline bool isPlainInteger(std::string_view text, size_t maxDigits) {
    const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == sign || text.size() - sign > maxDigits || text == "-0") return false;
    for (size_t i = sign; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Steps over a map of Any written compactly, its keys in byte order without
// repeats, holding only values the writer writes back as they stand. False
// for any other object.
bool passPlainAnyMap(Cursor& c, bool htmlSafe);

// The text built for records and lists, kept from record to record. Room
// is made before appending, so that each append is a plain copy.
class ScratchText {
public:
    void clear() { size_ = 0; }
    size_t size() const { return size_; }
    const char* data() const { return data_.get(); }
    void makeRoom(size_t more) {
        if (size_ + more > capacity_) grow(size_ + more);
    }
    [[gnu::always_inline]] void put(char c) { data_[size_++] = c; }
    [[gnu::always_inline]] void put(std::string_view text) {
        std::memcpy(data_.get() + size_, text.data(), text.size());
        size_ += text.size();
    }

private:
    void grow(size_t needed);

    std::unique_ptr<char[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

ScratchText& scratchText();
// Room for the pieces of the lists being built.
std::vector<Piece>& listPieces();

inline std::string_view pieceText(const Piece& piece, const ScratchText& scratch) {
    if (piece.state == Piece::State::Source) return {piece.source, piece.size};
    return {scratch.data() + piece.at, piece.size};
}

// Copies the value at the cursor as a T; `empty` tells whether decoding it
// gives an empty value.
template <class T>
bool copyValue(Cursor& c, bool htmlSafe, Piece& piece, bool& empty);

template <class T>
bool copyRecordAt(Cursor& c, bool htmlSafe, Piece& piece);

template <class E>
bool copyList(Cursor& c, bool htmlSafe, Piece& piece, bool& empty) {
    static constexpr std::string_view emptyList = "[]";
    ++c.p;
    c.skipWhitespace();
    if (c.at(']')) {
        ++c.p;
        piece = {Piece::State::Source, emptyList.data(), 0, emptyList.size()};
        empty = true;
        return true;
    }
    std::vector<Piece>& pieces = listPieces();
    const size_t base = pieces.size();
    bool copied = true;
    for (;;) {
        Piece element;
        bool elementEmpty = false;
        if (!copyValue<E>(c, htmlSafe, element, elementEmpty)) {
            copied = false;
            break;
        }
        pieces.push_back(element);
        c.skipWhitespace();
        if (c.at(',')) {
            ++c.p;
            c.skipWhitespace();
            continue;
        }
        if (!c.at(']')) copied = false;
        ++c.p;
        break;
    }
    if (copied) {
        ScratchText& scratch = scratchText();
        size_t size = 1 + (pieces.size() - base);
        for (size_t i = base; i < pieces.size(); ++i) size += pieces[i].size;
        scratch.makeRoom(size);
        const size_t at = scratch.size();
        scratch.put('[');
        for (size_t i = base; i < pieces.size(); ++i) {
            if (i > base) scratch.put(',');
            scratch.put(pieceText(pieces[i], scratch));
        }
        scratch.put(']');
        piece = {Piece::State::Scratch, nullptr, at, scratch.size() - at};
        empty = false;
    }
    pieces.resize(base);
    return copied;
}

template <class T>
bool copyValue(Cursor& c, bool htmlSafe, Piece& piece, bool& empty) {
    if (c.p >= c.end) return false;
    const char* start = c.p;
    if constexpr (std::is_same_v<T, std::string>) {
        if (*c.p != '"' || !passPlainString(c, htmlSafe)) return false;
        piece = {Piece::State::Source, start, 0, static_cast<size_t>(c.p - start)};
        empty = piece.size == 2;
        return true;
    } else if constexpr (std::is_same_v<T, int64_t>) {
        const std::string_view text = passScalar(c);
        if (!isPlainInteger(text, 18)) return false;
        piece = {Piece::State::Source, start, 0, text.size()};
        empty = text == "0";
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        const std::string_view text = passScalar(c);
        if (text != "true" && text != "false") return false;
        piece = {Piece::State::Source, start, 0, text.size()};
        empty = text == "false";
        return true;
    } else if constexpr (IsList<T>::value) {
        if (*c.p != '[') return false;
        return copyList<typename T::value_type>(c, htmlSafe, piece, empty);
    } else if constexpr (std::is_same_v<T, Map<Any>>) {
        static constexpr std::string_view emptyMap = "{}";
        if (*c.p != '{') return false;
        Cursor inside{c.p + 1, c.end};
        inside.skipWhitespace();
        if (inside.at('}')) {
            c.p = inside.p + 1;
            piece = {Piece::State::Source, emptyMap.data(), 0, emptyMap.size()};
            empty = true;
            return true;
        }
        if (!passPlainAnyMap(c, htmlSafe)) return false;
        piece = {Piece::State::Source, start, 0, static_cast<size_t>(c.p - start)};
        empty = false;
        return true;
    } else if constexpr (CopiedRecord<T>) {
        if (*c.p != '{') return false;
        empty = false;
        return copyRecordAt<T>(c, htmlSafe, piece);
    } else {
        return false;
    }
}

// How the member of field I is copied: one function per field, chosen by
// the name matched at run time.
template <class T, size_t I>
bool copyMember(Cursor& c, bool htmlSafe, Piece& piece) {
    const auto& field = std::get<I>(RecordLayout<T>::fields());
    using Member = std::remove_cvref_t<decltype(std::declval<T&>().*(field.member))>;
    using Value = typename UnwrapOptional<Member>::type;
    bool empty = false;
    if constexpr (IsOptional<Member>::value) {
        // null, and optionals of other kinds, are left to the member-by-member copy
        if constexpr (!std::is_same_v<Value, std::string> && !std::is_same_v<Value, int64_t>) {
            return false;
        } else {
            return copyValue<Value>(c, htmlSafe, piece, empty);
        }
    } else {
        if (!copyValue<Value>(c, htmlSafe, piece, empty)) return false;
        if (empty && field.options.has(OmitEmpty)) piece.state = Piece::State::Omitted;
        return true;
    }
}

template <class T>
struct RecordTexts {
    using Layout = RecordLayout<T>;
    using Copier = bool (*)(Cursor&, bool, Piece&);

    std::array<Copier, Layout::fieldCount> copiers;
    std::array<std::string, Layout::fieldCount> keys;  // "name":
    // What an absent member writes: "name":default, or nothing.
    std::array<std::string, Layout::fieldCount> absent[2];

    RecordTexts() {
        static const T defaults{};
        [&]<size_t... I>(std::index_sequence<I...>) {
            ((copiers[I] = &copyMember<T, I>), ...);
            ((keys[I] = "\"" + std::string(std::get<I>(Layout::fields()).name) + "\":"), ...);
            for (const Escaping escaping : {Escaping::HtmlSafe, Escaping::Plain}) {
                (
                    [&] {
                        const auto& field = std::get<I>(Layout::fields());
                        Writer writer(Indent::None, escaping);
                        writer.beginObject();
                        detail::writeFieldValue(writer, field, defaults.*(field.member));
                        writer.endObject();
                        const std::string& text = writer.text();
                        absent[escaping == Escaping::Plain][I] = text.substr(1, text.size() - 2);
                    }(),
                    ...);
            }
        }(std::make_index_sequence<Layout::fieldCount>{});
    }

    static const RecordTexts& get() {
        static const RecordTexts texts;
        return texts;
    }
};

// The record at the cursor, its members in declaration order, into the
// scratch text. Members the record does not declare are stepped over; a
// name matched only case-insensitively, a repeated one or one with escapes
// or outside printable ASCII leaves the record to the member-by-member copy.
template <class T>
bool copyRecordAt(Cursor& c, bool htmlSafe, Piece& piece) {
    using Layout = RecordLayout<T>;
    const RecordTexts<T>& texts = RecordTexts<T>::get();
    std::array<Piece, Layout::fieldCount> members{};
    ++c.p;
    c.skipWhitespace();
    if (c.at('}')) {
        ++c.p;
    } else {
        for (size_t position = 0;; ++position) {
            if (!c.at('"')) return false;
            const char* keyStart = ++c.p;
            KeyTable::Match match;
            const detail::NameMemo* memo = detail::memoAt<T>(position);
            if (memo && memo->known && memo->plain && static_cast<size_t>(c.end - keyStart) > memo->name.size() &&
                keyStart[memo->name.size()] == '"' &&
                std::memcmp(keyStart, memo->name.data(), memo->name.size()) == 0) {
                // the name the record at this position had before
                match = memo->match;
                c.p = keyStart + memo->name.size();
            } else {
                while (c.p < c.end && *c.p != '"') {
                    if (*c.p < 0x20 || *c.p > 0x7E || *c.p == '\\') return false;
                    ++c.p;
                }
                if (c.p >= c.end) return false;
                match = detail::findAt<T>(position, std::string_view(keyStart, static_cast<size_t>(c.p - keyStart)));
            }
            ++c.p;
            c.skipWhitespace();
            if (!c.at(':')) return false;
            ++c.p;
            c.skipWhitespace();
            if (match.index < 0) {
                skipValue(c);
            } else {
                const auto index = static_cast<size_t>(match.index);
                if (!match.exact || members[index].state != Piece::State::Absent) return false;
                if (!texts.copiers[index](c, htmlSafe, members[index])) return false;
            }
            c.skipWhitespace();
            if (c.at(',')) {
                ++c.p;
                c.skipWhitespace();
                continue;
            }
            if (!c.at('}')) return false;
            ++c.p;
            break;
        }
    }
    const auto& absent = texts.absent[htmlSafe ? 0 : 1];
    ScratchText& scratch = scratchText();
    size_t size = 2 + Layout::fieldCount;
    for (size_t i = 0; i < Layout::fieldCount; ++i) size += texts.keys[i].size() + members[i].size + absent[i].size();
    scratch.makeRoom(size);
    const size_t at = scratch.size();
    scratch.put('{');
    bool first = true;
    for (size_t i = 0; i < Layout::fieldCount; ++i) {
        const Piece& member = members[i];
        if (member.state == Piece::State::Omitted) continue;
        if (member.state == Piece::State::Absent) {
            if (absent[i].empty()) continue;
            if (!first) scratch.put(',');
            scratch.put(absent[i]);
        } else {
            if (!first) scratch.put(',');
            scratch.put(texts.keys[i]);
            scratch.put(pieceText(member, scratch));
        }
        first = false;
    }
    scratch.put('}');
    piece = {Piece::State::Scratch, nullptr, at, scratch.size() - at};
    return true;
}

// Writes the record whose text is `text` (an object) as the member-by-member
// copy would; false, with nothing written, where that copy must decide.
template <class T>
bool copyRecord(Writer& writer, std::string_view text) {
    if (writer.indent() != Indent::None) return false;
    ScratchText& scratch = scratchText();
    scratch.clear();
    Cursor c{text.data(), text.data() + text.size()};
    Piece piece;
    if (!copyRecordAt<T>(c, writer.escaping() == Escaping::HtmlSafe, piece)) return false;
    writer.rawValue(pieceText(piece, scratch));
    return true;
}

// Copies the record at the cursor, advancing it; false, with nothing
// written and the cursor anywhere, where the member-by-member copy must decide.
template <class T>
bool copyRecordFrom(Writer& writer, Cursor& c) {
    if (writer.indent() != Indent::None || !c.at('{')) return false;
    ScratchText& scratch = scratchText();
    scratch.clear();
    Piece piece;
    if (!copyRecordAt<T>(c, writer.escaping() == Escaping::HtmlSafe, piece)) return false;
    writer.rawValue(pieceText(piece, scratch));
    return true;
}

}  // namespace quillmar::wire::rawcopy
