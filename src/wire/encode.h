#pragma once
// Writing of typed values and wire records through a Writer.
//
// Record members are written in declaration order. An empty List or Map is
// written as null unless it was received as (or marked) present; optionals
// without a value are written as null, or left out with OmitAbsent.
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "wire/any.h"
#include "wire/field.h"
#include "wire/traits.h"
#include "wire/writer.h"

namespace quillmar::wire {

template <class T>
void writeValue(Writer& writer, const T& value);

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

namespace detail {

template <class T>
bool isEmptyValue(const T& value) {
    if constexpr (IsOptional<T>::value) {
        return !value.has_value();
    } else if constexpr (std::is_same_v<T, Any> || std::is_same_v<T, Json>) {
        return value.is_null();
    } else if constexpr (CustomEmptiness<T>) {
        return wireIsEmpty(value);
    } else if constexpr (std::is_same_v<T, std::string> || IsList<T>::value || IsMap<T>::value) {
        return value.empty();
    } else if constexpr (std::is_arithmetic_v<T>) {
        return value == T{};
    } else {
        return false;
    }
}

// Writes `value` as the record's member `field` would be written.
template <class Record, class Member>
void writeFieldValue(Writer& writer, const Field<Record, Member>& field, const Member& value) {
    if (field.options.has(OmitEmpty) && isEmptyValue(value)) return;
    if constexpr (IsOptional<Member>::value) {
        if (field.options.has(OmitAbsent) && !value) return;
        if constexpr (MemberEncoded<typename Member::value_type>) {
            if (value) return wireEncodeMember(writer, field.name, *value);
        }
    }
    if constexpr (MemberEncoded<Member>) {
        return wireEncodeMember(writer, field.name, value);
    }
    writer.declaredKey(field.name);
    writeValue(writer, value);
}

template <class Record, class Member>
void writeField(Writer& writer, const Field<Record, Member>& field, const Record& record) {
    writeFieldValue(writer, field, record.*(field.member));
}

}  // namespace detail

// Writes the members of a record into the object the writer has open.
template <class T>
void writeFields(Writer& writer, const T& record) {
    std::apply([&](const auto&... field) { (detail::writeField(writer, field, record), ...); },
               wireFields(static_cast<const T*>(nullptr)));
}

// The same, leaving out the members named in `skipped` (for callers that
// write those members in a form of their own).
template <class T>
void writeFieldsExcept(Writer& writer, const T& record, std::initializer_list<std::string_view> skipped) {
    auto wanted = [&](std::string_view name) {
        for (std::string_view skip : skipped)
            if (skip == name) return false;
        return true;
    };
    std::apply([&](const auto&... field) { ((wanted(field.name) ? detail::writeField(writer, field, record) : void()), ...); },
               wireFields(static_cast<const T*>(nullptr)));
}

// The same, with the member named `replaced` written by `writeReplaced()`
// (its key and value, or nothing) in its place: for a member written
// from elsewhere than the record.
template <class T, class WriteMember>
void writeFieldsReplacing(Writer& writer, const T& record, std::initializer_list<std::string_view> skipped,
                          std::string_view replaced, WriteMember&& writeReplaced) {
    auto write = [&](const auto& field) {
        if (field.name == replaced) return writeReplaced();
        for (std::string_view skip : skipped)
            if (skip == field.name) return;
        detail::writeField(writer, field, record);
    };
    std::apply([&](const auto&... field) { (write(field), ...); }, wireFields(static_cast<const T*>(nullptr)));
}

template <class T>
void writeValue(Writer& writer, const T& value) {
    if constexpr (IsOptional<T>::value) {
        if (value) {
            writeValue(writer, *value);
        } else {
            writer.null();
        }
    } else if constexpr (std::is_same_v<T, Any> || std::is_same_v<T, Json>) {
        writeNode(writer, value);
    } else if constexpr (IsList<T>::value) {
        if (value.empty() && !value.present()) {
            writer.null();
            return;
        }
        writer.beginArray();
        for (const auto& element : value) writeValue(writer, element);
        writer.endArray();
    } else if constexpr (IsMap<T>::value) {
        if (value.empty() && !value.present()) {
            writer.null();
            return;
        }
        writer.beginObject();
        for (const auto& [key, element] : value) {
            writer.key(key);
            writeValue(writer, element);
        }
        writer.endObject();
    } else if constexpr (IsVector<T>::value) {
        writer.beginArray();
        for (const auto& element : value) writeValue(writer, element);
        writer.endArray();
    } else if constexpr (CustomEncoded<T>) {
        wireEncode(writer, value);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        writer.string(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        writer.boolean(value);
    } else if constexpr (Integer<T> && std::is_signed_v<T>) {
        writer.integer(value);
    } else if constexpr (Integer<T>) {
        writer.unsignedInteger(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        writer.number(static_cast<double>(value));
    } else if constexpr (WireRecord<T>) {
        writer.beginObject();
        writeFields(writer, value);
        writer.endObject();
    } else {
        static_assert(sizeof(T) == 0, "type has no wire form: declare wireFields or wireEncode for it");
    }
}

}  // namespace quillmar::wire
