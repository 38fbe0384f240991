#pragma once
// Writing a received value straight from its text, with the same result as
// decoding it into its type and writing that. What the writer would give
// back unchanged is copied from the text (strings in printable ASCII escaped
// as the writer escapes them, integers); every other value is decoded and
// written as usual, one value at a time. A large list of records is
// written this way without ever being held as records.
//
//   Status status = wire::transcode<List<TraceSpan>>(writer, node, &path);
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "wire/decode.h"
#include "wire/encode.h"
#include "wire/indexed_document.h"
#include "wire/raw_copy.h"

namespace quillmar::wire {

// Writes what decoding `node` into a T{} and writing it would write, or
// fails with the error decoding gives.
template <class T>
Status transcode(Writer& writer, const IndexedNode& node, const FieldPath* path);

// Finds the member of a record's object that the field `name` reads. False
// when the matching rules would have to choose between members (a repeated
// name, or one matched only case-insensitively); `found` stays empty when no
// member matches.
template <WireRecord T>
bool findPlainMember(const IndexedNode& object, std::string_view name, std::optional<IndexedNode>& found) {
    const KeyTable& keys = RecordLayout<T>::keys();
    const int wanted = keys.find(name).index;
    bool plain = true;
    (void)object.forEachMember([&](std::string_view key, const IndexedNode& member) -> Status {
        const KeyTable::Match match = keys.find(key);
        if (match.index != wanted) return success();
        if (!match.exact || found) {
            plain = false;
            return Error{"ambiguous member"};
        }
        found = member;
        return success();
    });
    return plain;
}

namespace detail {

using rawcopy::CopiedRecord;

template <class T>
concept CopiedValue = std::is_same_v<T, std::string> || std::is_same_v<T, int64_t> || IsList<T>::value ||
                      std::is_same_v<T, Map<Any>> || CopiedRecord<T>;

// An optional holds a value for every node but null, which is decoded.
template <class T>
concept Copied = CopiedValue<typename UnwrapOptional<T>::type>;

// An integer as the writer writes an int64: JSON has no leading zeros, so
// only -0 and values that may not fit differ from what was received.
inline bool isInt64Text(std::string_view digits) {
    const size_t length = digits.size() - (!digits.empty() && digits[0] == '-' ? 1 : 0);
    return length > 0 && length <= 18 && digits != "-0";
}

template <class T>
const T& defaultValue() {
    static const T value{};
    return value;
}

template <class T>
Status decodeAndWrite(Writer& writer, const IndexedNode& node, T value, const FieldPath* path) {
    Status status = decodeNode(node, value, path);
    if (!status) return status;
    writeValue(writer, value);
    return success();
}

template <Copied T>
bool kindFits(const IndexedNode& node) {
    if constexpr (IsOptional<T>::value) return kindFits<typename T::value_type>(node);
    if constexpr (std::is_same_v<T, int64_t>) return isInt64Text(node.integerText());
    const NodeKind kind = node.kind();
    if constexpr (std::is_same_v<T, std::string>) {
        return kind == NodeKind::String;
    } else if constexpr (IsList<T>::value) {
        return kind == NodeKind::Array;
    } else {
        return kind == NodeKind::Object;
    }
}

// Whether the decoded value would be empty (for OmitEmpty), for a node of a fitting kind.
template <Copied T>
bool decodesEmpty(const IndexedNode& node) {
    if constexpr (IsOptional<T>::value) {
        return false;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return node.stringText().empty();
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return node.integerText() == "0";
    } else if constexpr (CopiedRecord<T>) {
        return false;
    } else {
        return node.size() == 0;
    }
}

// An Any holds numbers as doubles: a whole number of up to 15 digits reads
// and writes back as it was written.
inline void writeAnyValue(Writer& writer, const IndexedNode& node) {
    switch (node.kind()) {
        case NodeKind::String:
            if (writer.escapedString(node.stringText())) return;
            break;
        case NodeKind::Integer:
        case NodeKind::Unsigned: {
            const std::string_view digits = node.numberText();
            if (digits.size() - (digits[0] == '-' ? 1 : 0) <= 15 && digits != "-0") {
                writer.numberText(digits);
                return;
            }
            break;
        }
        case NodeKind::Boolean: writer.boolean(node.boolean()); return;
        case NodeKind::Null: writer.null(); return;
        default: break;
    }
    writeNode(writer, node.toAny());
}

// A Map keeps its keys in byte order; a repeated key is left to the decoder.
inline bool copyAnyMap(Writer& writer, const IndexedNode& node) {
    std::vector<std::pair<std::string, IndexedNode>> members;
    members.reserve(node.size());
    (void)node.forEachMember([&](std::string_view key, const IndexedNode& member) {
        members.emplace_back(std::string(key), member);
        return success();
    });
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 1; i < members.size(); ++i)
        if (members[i - 1].first == members[i].first) return false;
    writer.beginObject();
    for (const auto& [key, member] : members) {
        writer.key(key);
        writeAnyValue(writer, member);
    }
    writer.endObject();
    return true;
}

template <class T>
std::optional<Status> tryCopy(Writer& writer, const IndexedNode& node, const FieldPath* path);

template <class Record, class Member>
Status copyField(Writer& writer, const Field<Record, Member>& field, const std::optional<IndexedNode>& member,
                 const FieldPath* parent) {
    const Member& start = defaultValue<Record>().*(field.member);
    if (!member) {
        writeFieldValue(writer, field, start);
        return success();
    }
    const FieldPath path{parent, field.name};
    if constexpr (Copied<Member>) {
        if (kindFits<Member>(*member)) {
            if (field.options.has(OmitEmpty) && decodesEmpty<Member>(*member)) return success();
            const Writer::Mark mark = writer.mark();
            writer.declaredKey(field.name);
            if (auto copied = tryCopy<Member>(writer, *member, &path)) return *copied;
            writer.rewind(mark);
        }
    }
    Member value = start;
    Status status = decodeNode(*member, value, &path);
    if (!status) return status;
    writeFieldValue(writer, field, value);
    return success();
}

// The members are matched as decoding matches them; an object whose names
// need the matching rules to choose, or whose copy fails, is decoded whole,
// which also gives the error decoding it gives.
template <CopiedRecord T>
Status copyRecord(Writer& writer, const IndexedNode& node, const FieldPath* path) {
    if (rawcopy::copyRecord<T>(writer, node.rawText())) return success();
    using Layout = RecordLayout<T>;
    std::array<std::optional<IndexedNode>, Layout::fieldCount> members{};
    bool plain = true;
    size_t position = 0;
    (void)node.forEachMember([&](std::string_view key, const IndexedNode& member) -> Status {
        const KeyTable::Match match = findAt<T>(position++, key);
        if (match.index < 0) return success();
        auto& slot = members[static_cast<size_t>(match.index)];
        if (!match.exact || slot) {
            plain = false;
            return Error{"ambiguous member"};
        }
        slot = member;
        return success();
    });
    if (!plain) return decodeAndWrite(writer, node, T{}, path);
    const Writer::Mark mark = writer.mark();
    writer.beginObject();
    Status status = success();
    [&]<size_t... I>(std::index_sequence<I...>) {
        ((status ? (void)(status = copyField(writer, std::get<I>(Layout::fields()), members[I], path)) : void()), ...);
    }(std::make_index_sequence<Layout::fieldCount>{});
    if (!status) {
        writer.rewind(mark);
        return decodeAndWrite(writer, node, T{}, path);
    }
    writer.endObject();
    return success();
}

// Copies a node of a fitting kind; nothing when it has to be decoded instead.
template <class T>
std::optional<Status> tryCopy(Writer& writer, const IndexedNode& node, const FieldPath* path) {
    if constexpr (IsOptional<T>::value) {
        return tryCopy<typename T::value_type>(writer, node, path);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (writer.escapedString(node.stringText())) return success();
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, int64_t>) {
        writer.numberText(node.integerText());
        return success();
    } else if constexpr (IsList<T>::value) {
        writer.beginArray();
        Status status = node.forEachElement([&](const IndexedNode& element) {
            return transcode<typename T::value_type>(writer, element, path);
        });
        if (!status) return status;
        writer.endArray();
        return success();
    } else if constexpr (std::is_same_v<T, Map<Any>>) {
        if (copyAnyMap(writer, node)) return success();
        return std::nullopt;
    } else {
        return copyRecord<T>(writer, node, path);
    }
}

}  // namespace detail

template <class T>
Status transcode(Writer& writer, const IndexedNode& node, const FieldPath* path) {
    if constexpr (detail::Copied<T>) {
        if (detail::kindFits<T>(node)) {
            if (auto copied = detail::tryCopy<T>(writer, node, path)) return *copied;
        }
    }
    return detail::decodeAndWrite(writer, node, T{}, path);
}

// Writes the list of T whose text is `array` as transcode() writes it from
// an indexed document, for a text that has been read whole before (so it is
// JSON): each element from its text where copyRecordFrom() can, else
// indexed on its own. With `body`, the text `array` lies in, whole pages of
// it before the element being read are given back as in
// decodeDocumentGivingBack().
template <class T>
Status transcodeListText(Writer& writer, std::string_view array, const FieldPath* path, const std::string* body) {
    rawcopy::Cursor c{array.data(), array.data() + array.size()};
    c.skipWhitespace();
    if (!c.at('[')) return Error{"not a list"};
    ++c.p;
    c.skipWhitespace();
    writer.beginArray();
    size_t givenBack = 0;
    while (c.p < c.end && !c.at(']')) {
        if (body) giveBackPages(*body, static_cast<size_t>(c.p - body->data()), givenBack);
        const char* start = c.p;
        if (!rawcopy::copyRecordFrom<T>(writer, c)) {
            c.p = start;
            rawcopy::skipValue(c);
            const std::string_view element(start, static_cast<size_t>(c.p - start));
            Status status = decodeDocument(
                element, Strings::Displayable, [&](const IndexedNode& node) { return transcode<T>(writer, node, path); },
                [&](const Json& json) {
                    T value{};
                    Status decoded = decodeValue(json, value, path);
                    if (decoded) writeValue(writer, value);
                    return decoded;
                });
            if (!status) return status;
        }
        c.skipWhitespace();
        if (c.at(',')) {
            ++c.p;
            c.skipWhitespace();
        }
    }
    writer.endArray();
    return success();
}

}  // namespace quillmar::wire
