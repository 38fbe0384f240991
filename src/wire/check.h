#pragma once
// Reading a node for its errors only: checkNode<T> fails exactly as decoding
// the node into a T fails, and succeeds where it succeeds, without building
// anything. A large list is then known to decode before any of it is used,
// and its elements are decoded one at a time when wanted.
//
//   Status status = wire::checkNode<TraceSpan>(node, &path);
//   Status status = wire::checkNode<TraceSpan>(node, outline, &path);  // keeping a few fields
#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include "wire/decode.h"

namespace quillmar::wire {

template <class T, class N>
Status checkNode(const N& node, const FieldPath* path);

namespace detail {

template <class N, class Record, class Member>
Status checkField(const Field<Record, Member>& field, const N& node, const FieldPath* parent) {
    const FieldPath path{parent, field.name};
    return checkNode<Member>(node, &path);
}

template <class Fields, class N, size_t... I>
Status checkFieldAt(const Fields& fields, size_t index, const N& node, const FieldPath* path,
                    std::index_sequence<I...>) {
    Status status = success();
    ((I == index ? (status = checkField(std::get<I>(fields), node, path), true) : false) || ...);
    return status;
}

// For each field of T, the field of K of the same name, or -1.
template <WireRecord T, WireRecord K>
const std::array<int, RecordLayout<T>::fieldCount>& keptFields() {
    static const auto kept = [] {
        std::array<int, RecordLayout<T>::fieldCount> fields;
        for (size_t index = 0; index < fields.size(); ++index) {
            const KeyTable::Match match = RecordLayout<K>::keys().find(RecordLayout<T>::keys().name(index));
            fields[index] = match.exact ? match.index : -1;
        }
        return fields;
    }();
    return kept;
}

}  // namespace detail

// The branches follow decodeNode's.
template <class T, class N>
Status checkNode(const N& node, const FieldPath* path) {
    constexpr bool scalar = !IsOptional<T>::value && !IsList<T>::value && !IsMap<T>::value &&
                            !(std::is_base_of_v<std::string, T> && !CustomDecoded<T>) &&
                            !(WireRecord<T> && !CustomDecoded<T>);
    if constexpr (std::is_same_v<T, Any> || std::is_same_v<T, Json>) {
        return success();
    } else if constexpr (scalar) {
        // Scalars and types with their own decoding: decoded and dropped.
        T value{};
        return decodeNode(node, value, path);
    } else {
        const NodeKind kind = node.kind();
        if (kind == NodeKind::Null) return success();  // every other type takes null
        if constexpr (IsOptional<T>::value) {
            return checkNode<typename T::value_type>(node, path);
        } else if constexpr (IsList<T>::value) {
            if (kind != NodeKind::Array) return detail::mismatch(node, "list", path);
            return node.forEachElement(
                [&](const N& element) { return checkNode<typename T::value_type>(element, path); });
        } else if constexpr (IsMap<T>::value) {
            if (kind != NodeKind::Object) return detail::mismatch(node, "map", path);
            if constexpr (std::is_same_v<typename T::mapped_type, Any>) return success();
            return node.forEachMember(
                [&](std::string_view, const N& member) { return checkNode<typename T::mapped_type>(member, path); });
        } else if constexpr (std::is_base_of_v<std::string, T>) {
            if (kind != NodeKind::String) return detail::mismatch(node, "string", path);
            return success();
        } else {
            using Layout = RecordLayout<T>;
            return detail::forEachReadMember<T>(node, path, [&](size_t index, const N& member) {
                return detail::checkFieldAt(Layout::fields(), index, member, path,
                                            std::make_index_sequence<Layout::fieldCount>{});
            });
        }
    }
}

// checkNode<T>, decoding into `kept` what decoding a T reads into the fields
// that K, a record declaring some of T's fields by the same names, declares.
template <WireRecord T, class N, WireRecord K>
Status checkNode(const N& node, K& kept, const FieldPath* path) {
    if (node.kind() == NodeKind::Null) return success();
    using Layout = RecordLayout<T>;
    using Kept = RecordLayout<K>;
    return detail::forEachReadMember<T>(node, path, [&](size_t index, const N& member) {
        Status status = detail::checkFieldAt(Layout::fields(), index, member, path,
                                             std::make_index_sequence<Layout::fieldCount>{});
        const int keptIndex = detail::keptFields<T, K>()[index];
        if (!status || keptIndex < 0) return status;
        return detail::decodeFieldAt(Kept::fields(), static_cast<size_t>(keptIndex), member, kept, path,
                                     std::make_index_sequence<Kept::fieldCount>{});
    });
}

}  // namespace quillmar::wire
