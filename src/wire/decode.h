#pragma once
// Decoding of parsed documents into typed values and wire records.
//
// Rules: an absent member leaves its field as it is; null leaves a string,
// number, boolean or record field as it is and empties an optional, List, Map
// or Any; unknown members are ignored; member names match case-insensitively,
// an exact match winning over any case-insensitive one, and among several
// case-insensitive matches the last in the document wins. Integer fields take
// only JSON integers (in range); number fields any JSON number.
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
#include "wire/traits.h"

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

template <class T>
Status decodeValue(const Json& value, T& out, const FieldPath* path);

namespace detail {

template <Integer T>
Status decodeInteger(const Json& value, T& out, const FieldPath* path) {
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const int64_t number = value.get<int64_t>();
        if (std::in_range<T>(number)) {
            out = static_cast<T>(number);
            return success();
        }
    } else if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (std::in_range<T>(number)) {
            out = static_cast<T>(number);
            return success();
        }
    }
    return typeMismatch(value, "integer", path);
}

template <class Record, class Member>
Status decodeField(const Field<Record, Member>& field, const Json& value, Record& out, const FieldPath* parent) {
    const FieldPath path{parent, field.name};
    return decodeValue(value, out.*(field.member), &path);
}

template <class Fields, class T, size_t... I>
Status decodeFieldAt(const Fields& fields, size_t index, const Json& value, T& out, const FieldPath* path,
                     std::index_sequence<I...>) {
    Status status = success();
    ((I == index ? (status = decodeField(std::get<I>(fields), value, out, path), true) : false) || ...);
    return status;
}

template <WireRecord T>
Status decodeRecord(const Json& value, T& out, const FieldPath* path) {
    if (!value.is_object()) return typeMismatch(value, "object", path);
    using Layout = RecordLayout<T>;
    const KeyTable& keys = Layout::keys();
    std::array<bool, Layout::fieldCount> exactlyMatched{};
    for (const auto& [key, member] : value.template get_ref<const Json::object_t&>()) {
        const KeyTable::Match match = keys.find(key);
        if (match.index < 0) continue;
        const auto index = static_cast<size_t>(match.index);
        if (match.exact) {
            exactlyMatched[index] = true;
        } else if (exactlyMatched[index]) {
            continue;
        }
        Status status = decodeFieldAt(Layout::fields(), index, member, out, path,
                                      std::make_index_sequence<Layout::fieldCount>{});
        if (!status) return status;
    }
    return success();
}

}  // namespace detail

template <class T>
Status decodeValue(const Json& value, T& out, const FieldPath* path) {
    if constexpr (IsOptional<T>::value) {
        if (value.is_null()) {
            out.reset();
            return success();
        }
        if (!out) out.emplace();
        return decodeValue(value, *out, path);
    } else if constexpr (std::is_same_v<T, Any>) {
        out = toAny(value);
        return success();
    } else if constexpr (std::is_same_v<T, Json>) {
        out = value;
        return success();
    } else if constexpr (IsList<T>::value) {
        out.clear();
        out.setPresent(!value.is_null());
        if (value.is_null()) return success();
        if (!value.is_array()) return typeMismatch(value, "list", path);
        out.resize(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            Status status = decodeValue(value[i], out[i], path);
            if (!status) return status;
        }
        return success();
    } else if constexpr (IsMap<T>::value) {
        out.clear();
        out.setPresent(!value.is_null());
        if (value.is_null()) return success();
        if (!value.is_object()) return typeMismatch(value, "map", path);
        for (const auto& [key, member] : value.template get_ref<const Json::object_t&>()) {
            auto& slot = out[key];
            slot = typename T::mapped_type{};  // a repeated key: the last one wins
            Status status = decodeValue(member, slot, path);
            if (!status) return status;
        }
        return success();
    } else {
        if (value.is_null()) return success();
        if constexpr (CustomDecoded<T>) {
            Status status = wireDecode(value, out);
            if (!status) return fieldError(status.error(), path);
            return success();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!value.is_string()) return typeMismatch(value, "string", path);
            out = value.template get_ref<const std::string&>();
            return success();
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!value.is_boolean()) return typeMismatch(value, "boolean", path);
            out = value.template get<bool>();
            return success();
        } else if constexpr (Integer<T>) {
            return detail::decodeInteger(value, out, path);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!value.is_number()) return typeMismatch(value, "number", path);
            out = value.template get<T>();
            return success();
        } else if constexpr (WireRecord<T>) {
            return detail::decodeRecord(value, out, path);
        } else {
            static_assert(sizeof(T) == 0, "type has no wire form: declare wireFields or wireDecode for it");
        }
    }
}

}  // namespace quillmar::wire
