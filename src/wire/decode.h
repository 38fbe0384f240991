#pragma once
// Decoding of parsed documents into typed values and wire records.
//
// Rules: an absent member leaves its field as it is; null leaves a string,
// number, boolean or record field as it is and empties an optional, List, Map
// or Any; unknown members are ignored; member names match case-insensitively,
// an exact match winning over any case-insensitive one, and among several
// case-insensitive matches the last in the document wins. Integer fields take
// only JSON integers (in range); number fields any JSON number.
#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "wire/any.h"
#include "wire/decode_error.h"
#include "wire/field.h"
#include "wire/key_table.h"
#include "wire/skipped_member.h"
#include "wire/traits.h"
#include "wire/tree_node.h"

namespace quillmar::wire {

// The declared fields of a record and their name table, built once per type.
template <class T>
struct RecordLayout {
    static const auto& fields() {
        static const auto declared = wireFields(static_cast<const T*>(nullptr));
        return declared;
    }
    static const KeyTable& keys() {
        static const KeyTable table = std::apply(
            [](const auto&... field) { return KeyTable(std::vector<std::string_view>{field.name...}); }, fields());
        return table;
    }
    static constexpr size_t fieldCount = std::tuple_size_v<std::decay_t<decltype(fields())>>;
};

// Reads a node of either kind (tree_node.h) over `out`.
template <class N, class T>
Status decodeNode(const N& node, T& out, const FieldPath* path);

// Reads a parsed document node over `out`.
template <class T>
Status decodeValue(const Json& value, T& out, const FieldPath* path) {
    return decodeNode(TreeNode(value), out, path);
}

namespace detail {

template <class N>
Error mismatch(const N& node, std::string_view expectedType, const FieldPath* path) {
    switch (node.kind()) {
        case NodeKind::Array: return typeMismatch(Json::array(), expectedType, path);
        case NodeKind::Object: return typeMismatch(Json::object(), expectedType, path);
        default: return typeMismatch(node.toJson(), expectedType, path);
    }
}

template <class N, Integer T>
Status decodeInteger(const N& node, T& out, const FieldPath* path) {
    const NodeKind kind = node.kind();
    if (kind == NodeKind::Integer) {
        const int64_t number = node.integer();
        if (std::in_range<T>(number)) {
            out = static_cast<T>(number);
            return success();
        }
    } else if (kind == NodeKind::Unsigned) {
        const uint64_t number = node.unsignedInteger();
        if (std::in_range<T>(number)) {
            out = static_cast<T>(number);
            return success();
        }
    }
    return mismatch(node, "integer", path);
}

template <class N, class Record, class Member>
Status decodeField(const Field<Record, Member>& field, const N& node, Record& out, const FieldPath* parent) {
    const FieldPath path{parent, field.name};
    return decodeNode(node, out.*(field.member), &path);
}

template <class Fields, class N, class T, size_t... I>
Status decodeFieldAt(const Fields& fields, size_t index, const N& node, T& out, const FieldPath* path,
                     std::index_sequence<I...>) {
    Status status = success();
    ((I == index ? (status = decodeField(std::get<I>(fields), node, out, path), true) : false) || ...);
    return status;
}

// The field a member name at each position of a record's object matched
// last: the records of a list nearly always name their members in the same
// order, so the match found there is kept and used again while the name
// there stays the same.
struct NameMemo {
    std::string name;
    KeyTable::Match match;
    bool known = false;
    bool plain = false;  // printable ASCII without backslashes: written in a text as it stands
};

template <WireRecord T>
NameMemo* memoAt(size_t position) {
    static thread_local std::array<NameMemo, 32> memos;
    return position < memos.size() ? &memos[position] : nullptr;
}

// The field a member name matches.
template <WireRecord T>
KeyTable::Match findAt(size_t position, std::string_view key) {
    NameMemo* memo = memoAt<T>(position);
    if (memo == nullptr) return RecordLayout<T>::keys().find(key);
    if (!memo->known || memo->name != key) {
        memo->match = RecordLayout<T>::keys().find(key);
        memo->name = key;
        memo->known = true;
        memo->plain = std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c <= 0x7E && c != '\\'; });
    }
    return memo->match;
}

// Calls `read(index, member)` for each member of a record's object that
// decoding reads, in the object's order, with the index of its field.
template <WireRecord T, class N, class Read>
Status forEachReadMember(const N& node, const FieldPath* path, Read&& read) {
    if (node.kind() != NodeKind::Object) return mismatch(node, "object", path);
    using Layout = RecordLayout<T>;
    const KeyTable& keys = Layout::keys();
    std::array<bool, Layout::fieldCount> exactlyMatched{};
    size_t position = 0;
    return node.forEachMember([&](std::string_view key, const N& member) -> Status {
        const KeyTable::Match match = findAt<T>(position++, key);
        if (match.index < 0) return success();
        if (isSkippedMember(path, keys.name(match.index))) {
            if constexpr (requires { member.rawText(); }) {
                noteSkippedMember(member.rawText(), match.exact);
            } else {
                noteSkippedMember(std::nullopt, match.exact);
            }
            return success();
        }
        const auto index = static_cast<size_t>(match.index);
        if (match.exact) {
            exactlyMatched[index] = true;
        } else if (exactlyMatched[index]) {
            return success();
        }
        return read(index, member);
    });
}

template <class N, WireRecord T>
Status decodeRecord(const N& node, T& out, const FieldPath* path) {
    using Layout = RecordLayout<T>;
    return forEachReadMember<T>(node, path, [&](size_t index, const N& member) {
        return decodeFieldAt(Layout::fields(), index, member, out, path, std::make_index_sequence<Layout::fieldCount>{});
    });
}

// A type's own wireDecode reads a document node.
template <class N, class T>
Status decodeCustom(const N& node, T& out) {
    if constexpr (std::is_same_v<N, TreeNode>) {
        return wireDecode(node.json(), out);
    } else {
        return wireDecode(node.toJson(), out);
    }
}

}  // namespace detail

template <class N, class T>
Status decodeNode(const N& node, T& out, const FieldPath* path) {
    const NodeKind kind = node.kind();
    if constexpr (IsOptional<T>::value) {
        if (kind == NodeKind::Null) {
            out.reset();
            return success();
        }
        if (!out) out.emplace();
        return decodeNode(node, *out, path);
    } else if constexpr (std::is_same_v<T, Any>) {
        out = node.toAny();
        return success();
    } else if constexpr (std::is_same_v<T, Json>) {
        out = node.toJson();
        return success();
    } else if constexpr (IsList<T>::value) {
        out.clear();
        out.setPresent(kind != NodeKind::Null);
        if (kind == NodeKind::Null) return success();
        if (kind != NodeKind::Array) return detail::mismatch(node, "list", path);
        out.resize(node.size());
        size_t index = 0;
        return node.forEachElement([&](const N& element) { return decodeNode(element, out[index++], path); });
    } else if constexpr (IsMap<T>::value) {
        out.clear();
        out.setPresent(kind != NodeKind::Null);
        if (kind == NodeKind::Null) return success();
        if (kind != NodeKind::Object) return detail::mismatch(node, "map", path);
        return node.forEachMember([&](std::string_view key, const N& member) {
            auto& slot = out[node.mapKey(key)];
            slot = typename T::mapped_type{};  // a repeated key: the last one wins
            return decodeNode(member, slot, path);
        });
    } else {
        if (kind == NodeKind::Null) return success();
        if constexpr (CustomDecoded<T>) {
            Status status = detail::decodeCustom(node, out);
            if (!status) return fieldError(status.error(), path);
            return success();
        } else if constexpr (std::is_base_of_v<std::string, T>) {  // a string, or a text type made of one
            if (kind != NodeKind::String) return detail::mismatch(node, "string", path);
            static_cast<std::string&>(out) = node.string();
            return success();
        } else if constexpr (std::is_same_v<T, bool>) {
            if (kind != NodeKind::Boolean) return detail::mismatch(node, "boolean", path);
            out = node.boolean();
            return success();
        } else if constexpr (Integer<T>) {
            return detail::decodeInteger(node, out, path);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (kind != NodeKind::Integer && kind != NodeKind::Unsigned && kind != NodeKind::Float)
                return detail::mismatch(node, "number", path);
            out = static_cast<T>(node.number());
            return success();
        } else if constexpr (WireRecord<T>) {
            return detail::decodeRecord(node, out, path);
        } else {
            static_assert(sizeof(T) == 0, "type has no wire form: declare wireFields or wireDecode for it");
        }
    }
}

}  // namespace quillmar::wire
